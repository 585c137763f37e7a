// The program: works in the data directory it is started in. The main
// window runs the start-up check and the login; a false result or a
// missing table ends the program before the frame is shown.
#include "DbfError.h"
#include "ProductInfo.h"
#include "ShellPictures.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TForm1.h"
#include "TfRgnDialog.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer in the terminal, before any window or display
// is needed.
bool answeredInTerminal(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::printf("kamvel %s\n", qPrintable(kv::app::ProductInfo::version()));
            return true;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("%s\n",
                QStringLiteral("Использование: kamvel [--help] [--version]\n"
                               "Программа работает с каталогом данных, в котором запущена "
                               "(DBF, WORK, TXT, Sablon, ...).\n"
                               "Команда kamvel-start [КАТАЛОГ] создает каталог данных при первом "
                               "запуске и запускает программу в нем.")
                    .toLocal8Bit()
                    .constData());
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (answeredInTerminal(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kamvel"));
    // The desktop entry installed with the program, for its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kamvel"));
    QApplication::setApplicationDisplayName(kv::app::ProductInfo::title());
    QApplication::setWindowIcon(kv::app::ShellPictures::icon(kv::app::Glyph::PaymentOrders));
    // The standard dialogs and context menus speak Russian.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    kv::storage::TDMform dm(QDir::currentPath());
    kv::app::TForm1 form(dm);
    try {
        if (!form.Startup())
            return 0;
    } catch (const kv::storage::MissingTableError &e) {
        kv::common::TfRgnDialog(kv::common::MsgKind::Plain, e.message(), int(kv::common::MsgButton::Ok)).run();
        return 1;
    } catch (const kv::dbf::DbfError &e) {
        kv::common::TfRgnDialog(kv::common::MsgKind::Error, e.message(), int(kv::common::MsgButton::Ok)).run();
        return 1;
    }
    return app.exec();
}
