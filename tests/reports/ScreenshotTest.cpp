// Pictures of the document window with a report and of its preview, for a
// person to look at. Taken only when KV_SCREENSHOT_DIR names a directory,
// normally under Xvfb with the xcb platform:
//   xvfb-run -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb
//     KV_SCREENSHOT_DIR=/tmp/shots test_reports --gtest_filter=Screenshots.*
// (one command line).
#include "ReportSample.h"
#include "TPreviewForm.h"
#include "TPrintForm.h"
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace kv::reports;

TEST(Screenshots, DocumentWindowAndPreview)
{
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set KV_SCREENSHOT_DIR to take the screenshots";
    QDir().mkpath(dir);
    auto *form = new TPrintForm;
    form->setTitle(QStringLiteral("Отчет: Реестр платежных поручений "));
    kvtest::fillReportDocument(*form->document(), 40);
    form->ExecuteOt();
    form->resize(1000, 700);
    form->move(20, 20);
    QTest::qWait(500);
    QScreen *screen = QGuiApplication::primaryScreen();
    const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    auto shot = [&](QWidget *w, const QString &name) {
        const QPixmap picture = realScreen
            ? screen->grabWindow(0, w->x(), w->y(), w->frameGeometry().width(), w->frameGeometry().height())
            : w->grab();
        ASSERT_TRUE(picture.save(dir + QLatin1Char('/') + name));
    };
    shot(form, QStringLiteral("document-window.png"));
    TPreviewForm *preview = form->Preview();
    ASSERT_TRUE(preview);
    preview->resize(1000, 800);
    preview->move(40, 40);
    preview->raise();
    QTest::qWait(500);
    shot(preview, QStringLiteral("preview.png"));
    preview->close();
    form->document()->setModified(false);
    form->close();
}
