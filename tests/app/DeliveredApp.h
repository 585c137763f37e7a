#pragma once
// A data root built from the delivered data set with a data module on it,
// for the window tests of the main window.
#include "AppTestSupport.h"
#include "TForm1.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

struct DeliveredApp {
    ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    DeliveredApp()
    {
        int code = 0;
        run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + quote(dir.path()) + " 2>&1", &code);
        EXPECT_EQ(code, 0);
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        kv::common::MessageContext::setDataModule(dm.get());
    }
    ~DeliveredApp() { kv::common::MessageContext::setDataModule(nullptr); }
};

// The main window on the delivered data at a laptop's width, shown with
// the first own organisation; balloons are answered with Esc.
struct DeliveredShell {
    DeliveredApp app;
    BalloonAnswerer answer {Qt::Key_Escape};
    kv::app::TForm1 main {*app.dm};
    explicit DeliveredShell(int height)
    {
        main.resize(1366, height);
        main.show();
        main.SetOwnOrganisation(1);
    }
};

// Lets queued work (closing frames, tab updates) run.
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

} // namespace kvtest
