// One QApplication for every test of the executable.
#include "OrdersTestSupport.h"

static ::testing::Environment *const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new kvtest::QtEnvironment);
