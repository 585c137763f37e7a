// Pictures of the definition editor (every tab), the printable-forms
// chooser and the attached materials window on the delivered data, for a
// person to look at. Taken only when KV_SCREENSHOT_DIR names a directory,
// normally under Xvfb with the xcb platform (scripts/screenshots.sh).
#include "AlgorithmEditor.h"
#include "DocumentFile.h"
#include "EditorFixture.h"
#include "TFormInfoDoc.h"
#include "TFormOtParms.h"
#include "TFormPrintForm.h"

#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

using namespace kv::reports;
using namespace kvtest;

namespace {

// Screenshots reads the target directory in SetUp and skips each test while it is unset, before
// any fixture data is built, and shot() shows a widget at a fixed place, waits for it to paint and
// saves a PNG there. DefinitionEditorTabs opens the editor on a definition found by title, puts an
// unsaved algorithm into one editor and saves one picture per tab. FormsChooserAndMaterials adds
// two forms with one key for the chooser. It then adds a definition whose materials list one
// copied file and one absent one, and takes the materials window with each row current.
class Screenshots : public EditorFixture {
protected:
    void SetUp() override
    {
        dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        // The skip comes before EditorFixture::SetUp, so nothing is created when no pictures are
        // wanted.
        if (dir.isEmpty())
            GTEST_SKIP() << "set KV_SCREENSHOT_DIR to take the screenshots";
        EditorFixture::SetUp();
        // mkpath also creates every missing parent, and an existing directory is not an error.
        QDir().mkpath(dir);
    }
    void shot(QWidget *w, const QString &name)
    {
        // A fixed position gives the screen grab below known coordinates to cut from.
        w->move(10, 10);
        w->show();
        w->raise();
        w->activateWindow();
        // The pause lets the window be mapped and painted; grabbing at once could capture an empty
        // frame.
        QTest::qWait(400);
        // Under xcb the screen is grabbed over the frame's rectangle, so the window decoration is
        // included; on other platforms the widget renders itself through grab().
        const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
        const QPixmap picture = realScreen ? QGuiApplication::primaryScreen()->grabWindow(
                                    0, w->x(), w->y(), w->frameGeometry().width(), w->frameGeometry().height())
                                           : w->grab();
        // A failed save fails the test instead of silently leaving a picture out.
        ASSERT_TRUE(picture.save(dir + QLatin1Char('/') + name));
    }
    QString dir;
};

TEST_F(Screenshots, DefinitionEditorTabs)
{
    const uint32_t recNo = dm->reports().findTitle(QStringLiteral("Реестр платежей для банка"));
    // findTitle gives zero when no definition has that title, so a zero means the delivered data
    // lacks it.
    ASSERT_GT(recNo, 0u);
    TFormOtParms form(*dm, callbacks);
    ASSERT_TRUE(form.open(recNo));
    form.resize(1000, 680);
    // An algorithm to show the highlighting (not saved).
    form.findChild<AlgorithmEditor *>(QStringLiteral("EditBEFOR"))
        ->setPlainText(QStringLiteral(
            "* Итоги по получателям\r\nИтог = 0\r\nIF ДатНач < {01.01.2026} .AND. NPP > 0\r\n"
            "   Итог = ROUND(ПП->SUM / 1.2, 2)  && без НДС\r\n   Текст = СТР(Итог, 12, 2) + \"руб.\"\r\nENDIF"));
    // Only the current page paints, so each tab is made current before its shot; names carry the
    // 1-based index and the tab text, e.g. editor-1-<tab text>.png.
    for (int i = 0; i < form.tabs()->count(); ++i) {
        form.tabs()->setCurrentIndex(i);
        shot(&form, QStringLiteral("editor-%1-%2.png").arg(i + 1).arg(form.tabs()->tabText(i)));
    }
}

TEST_F(Screenshots, FormsChooserAndMaterials)
{
    // Both definitions share kind DOC and system key; only the first sets ACTIVE, so the chooser
    // holds an active and an inactive form for the same document.
    addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("DOC")},
        {QStringLiteral("NAMEOT"), QStringLiteral("Платежное поручение")},
        {QStringLiteral("ID_SYSTEM"), QStringLiteral("ПЛПОР")}, {QStringLiteral("ACTIVE"), true}});
    addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("DOC")},
        {QStringLiteral("NAMEOT"), QStringLiteral("Платежное поручение без печати")},
        {QStringLiteral("ID_SYSTEM"), QStringLiteral("ПЛПОР")}});
    TFormPrintForm chooser(*dm, callbacks);
    // The chooser is opened for order record 1 of the Orders kind.
    ASSERT_TRUE(chooser.open(kv::storage::DocKind::Orders, 1));
    shot(&chooser, QStringLiteral("forms-chooser.png"));

    // The first material's file is copied under root's Help folder so it resolves; the second
    // material's file is never created, which is what the second picture shows.
    QDir().mkpath(root + QStringLiteral("/Help"));
    QFile::copy(
        QStringLiteral(KV_DATA_DIR "/Help/Заполнение ПП.rvf"), root + QStringLiteral("/Help/Заполнение ПП.rvf"));
    // INFO holds one Name/Path entry per line, each ended by ";\r\n", with paths relative to root
    // and backslash separators.
    const auto d = addDefinition({{QStringLiteral("NAMEOT"), QStringLiteral("Реестр платежных поручений")},
        {QStringLiteral("INFO"),
            QStringLiteral("Name=\"Как заполнять поручение\", Path=\"Help\\Заполнение ПП.rvf\";\r\n"
                           "Name=\"Старый образец\", Path=\"Help\\Образец.rtf\";\r\n")}});
    auto *materials = new TFormInfoDoc(*dm, callbacks);
    ASSERT_TRUE(materials->open(d.recNo));
    materials->resize(1000, 600);
    shot(materials, QStringLiteral("materials.png"));
    // Row 1 is the second entry, the material whose file does not exist.
    materials->list()->setCurrentRow(1);
    shot(materials, QStringLiteral("materials-missing-file.png"));
    materials->close();
}

} // namespace
