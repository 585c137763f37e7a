// The main window's rules: the reports menu from MASSOT, reference
// sections, tab widths and look, finding children again, the settings
// record and window, the start-up window's closing.
#include "AppTestSupport.h"
#include "ReferenceSections.h"
#include "ReportDefinitions.h"
#include "ReportMenuModel.h"
#include "SettingsService.h"
#include "SetupRecord.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormPict.h"
#include "TFormSetup.h"
#include "TWindowTabs.h"
#include "WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

using namespace kv::app;

namespace {
// Appends and posts one MASSOT report definition. The kind goes to ID_OT, the owning group's NO_OT
// to ID_GR (0 for the top level), the definition's own number to NO_OT, the sort key to NPP and
// the menu switch to MAIN_MENU.
void addReport(kv::dbf::Table &t, const char *kind, int group, int number, int npp, bool menu, const QString &name)
{
    t.append();
    t.setText(QStringLiteral("ID_OT"), QLatin1String(kind));
    t.setInteger(QStringLiteral("ID_GR"), group);
    t.setInteger(QStringLiteral("NO_OT"), number);
    t.setInteger(QStringLiteral("NPP"), npp);
    t.setLogical(QStringLiteral("MAIN_MENU"), menu);
    t.setText(QStringLiteral("NAMEOT"), name);
    t.post();
}

// Flattens one menu level to its captions, so a whole level can be compared in one expectation.
QStringList captions(const std::vector<ReportMenuItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.caption;
    return out;
}
} // namespace

TEST(ReportMenu, BuiltFromDefinitions)
{
    kvtest::AppRoot root;
    auto &t = root.dm->TableOt;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
    // The rows cover each case the builder must sort out: a top-level document, a document inside
    // group 3, group 3 itself with its menu switch off, group 4 with one shown and one unshown
    // member, group 5 with no shown member, and a RAS definition, which the expected captions
    // leave out of the menu.
    addReport(t, "DOC", 0, 1, 5, true, QStringLiteral("Реестр платежей"));
    addReport(t, "DOC", 3, 2, 4, true, QStringLiteral("В скрытой группе"));
    addReport(t, "GRU", 0, 3, 3, false, QStringLiteral("Скрытая группа"));
    addReport(t, "GRU", 0, 4, 2, true, QStringLiteral("Налоги"));
    addReport(t, "GRU", 0, 5, 1, true, QStringLiteral("Пустая группа"));
    addReport(t, "SP", 4, 6, 7, true, QStringLiteral("Платежи в бюджет"));
    addReport(t, "SP", 4, 7, 6, false, QStringLiteral("Не в меню"));
    addReport(t, "RAS", 0, 8, 8, true, QStringLiteral("Алгоритм"));
    const auto items = ReportMenuModel::build(root.dm->reports().list());
    // Ot1 order: by NPP.
    EXPECT_EQ(captions(items),
        (QStringList {QStringLiteral("Пустая группа"), QStringLiteral("Налоги"), QStringLiteral("Реестр платежей")}));
    // A group with nothing to show still gets one child, a disabled "пусто" placeholder, rather
    // than being left out.
    ASSERT_EQ(items[0].children.size(), 1u);
    EXPECT_EQ(items[0].children[0].caption, QStringLiteral("пусто"));
    EXPECT_FALSE(items[0].children[0].enabled);
    EXPECT_EQ(captions(items[1].children), QStringList {QStringLiteral("Платежи в бюджет")});
    // Child names are built from NO_OT, so definition 6 becomes mitOt6.
    EXPECT_EQ(items[1].children[0].name, QStringLiteral("mitOt6"));
    // The item's tag is the definition's record number, so going to it must land on the row it
    // came from.
    t.go(items[2].tag);
    EXPECT_EQ(t.text(QStringLiteral("NAMEOT")).trimmed(), QStringLiteral("Реестр платежей"));
}

TEST(ReportMenu, ItemStyle)
{
    kvtest::AppRoot root;
    auto &t = root.dm->TableOt;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
    addReport(t, "DOC", 0, 1, 1, true, QStringLiteral("Отчет"));
    // The style fields are set on the record just appended, before the single post below.
    t.setLogical(QStringLiteral("BOLD_MENU"), true);
    t.setText(QStringLiteral("STYLE_MENU"), QStringLiteral("0101"));
    t.setInteger(QStringLiteral("SIZE_MENU"), 12);
    t.setLogical(QStringLiteral("FONT_MENU"), true);
    t.setInteger(QStringLiteral("COLOR_MENU"), 255); // red in the low byte
    t.setInteger(QStringLiteral("FON_MENU"), 0xCCFFFF); // light yellow
    t.post();
    const auto definition = root.dm->reports().read(t.recNo());
    ASSERT_TRUE(definition.has_value());
    // BOLD_MENU is on, but STYLE_MENU is "0101". The expected font is not bold, italic, not
    // underlined and struck out, so the four characters decide these flags in that order and
    // override BOLD_MENU.
    const ReportMenuStyle s = ReportMenuModel::style(*definition, QFont());
    ASSERT_TRUE(s.font.has_value());
    EXPECT_FALSE(s.font->bold());
    EXPECT_TRUE(s.font->italic());
    EXPECT_FALSE(s.font->underline());
    EXPECT_TRUE(s.font->strikeOut());
    EXPECT_EQ(s.font->pointSize(), 12);
    // Colour integers keep red in the low byte, so 255 is pure red.
    EXPECT_EQ(*s.text, QColor(255, 0, 0));
    // 0xCCFFFF reads as red 0xFF, green 0xFF and blue 0xCC, which is 255, 255, 204.
    EXPECT_EQ(*s.background, QColor(255, 255, 204));
}

TEST(ReferenceSections, OnlyThoseShownInTheMenu)
{
    kvtest::AppRoot root;
    auto &t = root.dm->TableSys;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SYSFILE"), QString(), t);
    // Three rows are posted as records 1 to 3, and the middle one is kept out of the menu.
    for (auto [name, shown] :
        {std::pair {"Статусы", true}, std::pair {"Скрытый", false}, std::pair {"Основания", true}}) {
        t.append();
        t.setText(QStringLiteral("NAME"), QString::fromUtf8(name));
        t.setLogical(QStringLiteral("SHOW_MENU"), shown);
        t.post();
    }
    const auto sections = ReadReferenceSections(t);
    // The row with SHOW_MENU off is skipped, so two sections remain.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].caption, QStringLiteral("Основания"));
    // recNo keeps the table's own record number, 3, and not the position 1 in the filtered list.
    EXPECT_EQ(sections[1].recNo, 3u);
}

TEST(TabStrip, WidthRuleAndColours)
{
    struct Case {
        int tabs, parts;
    };
    // Each case pairs a tab count with the expected divisor. 1 to 4 tabs take a fifth of the
    // width, 5 to 9 a seventh, 10 to 14 a ninth, 15 to 19 an eleventh, and 20 or more a
    // thirteenth. With 1400 pixels and 6 tabs, each tab is 200.
    for (const Case &c : {Case {1, 5}, Case {4, 5}, Case {5, 7}, Case {9, 7}, Case {10, 9}, Case {14, 9}, Case {15, 11},
             Case {19, 11}, Case {20, 13}, Case {40, 13}})
        EXPECT_EQ(TabStripLook::tabWidth(c.tabs, 1400), 1400 / c.parts) << c.tabs;
    // With no tabs the width is 0, not a fraction of the strip.
    EXPECT_EQ(TabStripLook::tabWidth(0, 1400), 0);
    // Colour 0 gives a fixed default rather than black. Any other integer is read with red in the
    // low byte, so 0xFF0000 comes out pure blue.
    EXPECT_EQ(TabStripLook::windowColor(0), QColor(255, 215, 174));
    EXPECT_EQ(TabStripLook::windowColor(0xFF0000), QColor(0, 0, 255));
    // With two tabs a Rectangle setting becomes RightCut, while seven tabs keep BothCut as chosen.
    EXPECT_EQ(TabStripLook::styleFor(2, TabStyle::Rectangle), TabStyle::RightCut);
    EXPECT_EQ(TabStripLook::styleFor(7, TabStyle::BothCut), TabStyle::BothCut);
}

TEST(WindowRegistry, FindsWindowsByRoleKindOwnOrganisationAndRecord)
{
    using kv::docs::WindowKey;
    using kv::docs::WindowRole;
    using kv::storage::DocKind;
    // Each key holds a role, a document kind, an own organisation number and a record string, and
    // lookups compare the whole key.
    kv::docs::WindowRegistry windows;
    auto journal = std::make_unique<QWidget>();
    auto chooser = std::make_unique<QWidget>();
    auto settings = std::make_unique<QWidget>();
    auto editor = std::make_unique<QWidget>();
    windows.add(journal.get(), {WindowRole::Journal, DocKind::Orders, 1, {}});
    windows.add(chooser.get(), {WindowRole::Chooser, DocKind::Organisations, 0, QStringLiteral("FORMPP1")});
    windows.add(settings.get(), {WindowRole::Settings, {}, 0, {}});
    windows.add(editor.get(), {WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("12")});
    const std::vector<QWidget *> open = {journal.get(), chooser.get(), settings.get(), editor.get()};
    // Mimics a lookup over the open windows: it returns the index of the first window whose
    // registered key equals the one asked for, or -1.
    const auto find = [&](const WindowKey &key) {
        for (size_t i = 0; i < open.size(); ++i)
            if (windows.keyOf(open[i]) == key)
                return int(i);
        return -1;
    };
    EXPECT_EQ(find({WindowRole::Journal, DocKind::Orders, 1, {}}), 0);
    // The same role and kind under another organisation number does not match.
    EXPECT_EQ(find({WindowRole::Journal, DocKind::Orders, 2, {}}), -1);
    EXPECT_EQ(find({WindowRole::Journal, DocKind::Organisations, 0, {}}), -1) << "a chooser is not the journal";
    EXPECT_EQ(find({WindowRole::Settings, {}, 0, {}}), 2);
    EXPECT_EQ(find({WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("12")}), 3);
    EXPECT_EQ(find({WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("13")}), -1);

    // A new order stored as record 13 is found by it from then on.
    windows.add(editor.get(), {WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("13")});
    // Adding a widget that is already registered replaces its key, so record 12 no longer finds
    // the editor.
    EXPECT_EQ(find({WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("13")}), 3);
    EXPECT_EQ(find({WindowRole::OrderEditor, DocKind::Orders, 0, QStringLiteral("12")}), -1);

    // A window gone is known no more.
    QWidget *gone = journal.get();
    // Destroying the widget is enough for the registry to forget it, and no remove call is made.
    journal.reset();
    EXPECT_FALSE(windows.keyOf(gone).has_value());
}

namespace {
// Opens ZSETUP and posts the one settings record the tests start from: a company name, SHORTNP on
// and a STOPEDIT date.
void settingsRecord(kvtest::AppRoot &root)
{
    auto &set = root.dm->TableSet;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), set);
    set.append();
    set.setText(QStringLiteral("NAME_OR"), QStringLiteral("ООО \"Ромашка\""));
    set.setLogical(QStringLiteral("SHORTNP"), true);
    set.setDate(QStringLiteral("STOPEDIT"), QDate(2024, 1, 31));
    set.post();
}
} // namespace

TEST(Settings, SaveWritesTheEditedFieldsOnly)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    TabStripLook previewed;
    int previews = 0;
    // The callback receives each look the form previews, keeping the last one and counting the
    // calls.
    auto *form = new TFormSetup(*root.dm, [&](const TabStripLook &l) {
        previewed = l;
        ++previews;
    });
    // QPointer turns null if the form is destroyed during the test, so the delete at the end frees
    // only a form that is still alive.
    QPointer<TFormSetup> guard(form);
    EXPECT_TRUE(form->findChild<QCheckBox *>(QStringLiteral("CheckSHORTNP"))->isChecked());
    EXPECT_FALSE(form->findChild<QCheckBox *>(QStringLiteral("CheckSHORTNP"))->isEnabled()); // BANKNP is off
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("EditSTOPEDIT"))->text(), QStringLiteral("31.01.2024"));
    // Choosing PANELVIEW3 and checking MSGBOLD each send a preview, hence at least two. The last
    // one carries BothCut and a bold current tab.
    form->findChild<QRadioButton *>(QStringLiteral("RadioPANELVIEW3"))->click();
    form->findChild<QCheckBox *>(QStringLiteral("CheckMSGBOLD"))->setChecked(true);
    EXPECT_GE(previews, 2);
    EXPECT_EQ(previewed.style, TabStyle::BothCut);
    EXPECT_TRUE(previewed.boldCurrent);
    form->findChild<QCheckBox *>(QStringLiteral("CheckCLOSEMSG"))->setChecked(true);
    // An emptied date field is saved as no date, not refused.
    form->findChild<QLineEdit *>(QStringLiteral("EditSTOPEDIT"))->clear();
    EXPECT_TRUE(form->store());

    auto &set = root.dm->TableSet;
    // Read back from the table, the edited fields hold their new values. NAME_OR, which the form
    // does not edit here, keeps its text.
    const SetupRecord r = SetupRecord::load(set);
    EXPECT_TRUE(r.closeMsg);
    EXPECT_TRUE(r.msgBold);
    EXPECT_EQ(r.panelView, 3);
    EXPECT_FALSE(r.stopEdit.isValid());
    EXPECT_TRUE(r.shortNp);
    EXPECT_EQ(r.colorWin, 0); // the untouched default colour stays "0"
    EXPECT_EQ(SetupRecord::text(set, QStringLiteral("NAME_OR")), QStringLiteral("ООО \"Ромашка\""));
    delete guard.data();
}

TEST(Settings, WrongDateIsNotSaved)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    kvtest::BalloonAnswerer ok;
    TFormSetup form(*root.dm, {});
    // A day the month does not have makes store fail, shows one balloon and leaves the stored
    // STOPEDIT as it was.
    form.findChild<QLineEdit *>(QStringLiteral("EditSTOPEDIT"))->setText(QStringLiteral("31.02.2024"));
    EXPECT_FALSE(form.store());
    EXPECT_EQ(ok.texts, QStringList {QStringLiteral("Дата задана неверно !!!")});
    EXPECT_EQ(SetupRecord::load(root.dm->TableSet).stopEdit, QDate(2024, 1, 31));
}

TEST(MainWindow, PreviewTabsAndSingleInstance)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    TForm1 main(*root.dm);
    main.show();
    // The settings window's preview reaches the tab strip at once.
    main.ShowSettings();
    // A second ShowSettings reuses the open settings window, so only one subwindow exists.
    main.ShowSettings();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto *setup = qobject_cast<TFormSetup *>(main.mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(setup, nullptr);
    // PANELVIEW1 previews as LeftCut and COLORBUT turns colouring on. The main window's look
    // follows at once, without a save.
    setup->findChild<QRadioButton *>(QStringLiteral("RadioPANELVIEW1"))->click();
    setup->findChild<QCheckBox *>(QStringLiteral("CheckCOLORBUT"))->setChecked(true);
    EXPECT_EQ(main.look().style, TabStyle::LeftCut);
    EXPECT_TRUE(main.look().coloured);

    // Journals: one per kind and own organisation. The small root has no
    // column lists: each journal says so and stays open, empty.
    kvtest::BalloonAnswerer answer;
    main.SetOwnOrganisation(1);
    // Organisation 1 gets one Orders journal, because the second call reuses it. Adding
    // Organisations, Banks, BudgetCodes and the settings window makes five. Under organisation 2,
    // Orders is a new key, so the total becomes six.
    main.OpenJournal(kv::storage::DocKind::Orders);
    main.OpenJournal(kv::storage::DocKind::Orders);
    main.OpenJournal(kv::storage::DocKind::Organisations);
    main.OpenJournal(kv::storage::DocKind::Banks);
    main.OpenJournal(kv::storage::DocKind::BudgetCodes);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 5);
    main.SetOwnOrganisation(2);
    main.OpenJournal(kv::storage::DocKind::Orders);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 6);
    // Events are run so the tab strip picks up the new subwindows before it is read.
    QApplication::processEvents();
    TWindowTabs *tabs = main.tabStrip();
    EXPECT_EQ(tabs->count(), 6);
    // Six tabs fall in the 5 to 9 band, so each tab is a seventh of the screen width.
    EXPECT_EQ(tabs->tabWidth(), main.screen()->geometry().width() / 7);
    main.mdiArea()->subWindowList().front()->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(tabs->count(), 5);
    // Five tabs are still in that band, so the width stays a seventh.
    EXPECT_EQ(tabs->tabWidth(), main.screen()->geometry().width() / 7);
    main.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    // With every subwindow closed, the strip holds no tabs.
    EXPECT_EQ(tabs->count(), 0);
}

TEST(MainWindow, ClosingWritesTheOwnOrganisationBack)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    {
        TForm1 main(*root.dm);
        main.show();
        main.SetOwnOrganisation(3);
        // close succeeds and writes the chosen own organisation, 3, to ORGSELF. The value is
        // checked after the window has been destroyed.
        EXPECT_TRUE(main.close());
    }
    EXPECT_EQ(root.dm->settings().number(QStringLiteral("ORGSELF")), 3);
}

TEST(StartupWindow, KeysCloseOnlyOnceTheFiltersAreChecked)
{
    bool closedEarly = true;
    // The callable stands for the start-up checks that Execute runs, and its result becomes
    // Execute's result.
    TFormPict pict([&closedEarly](TFormPict &p) {
        p.setProgress(QStringLiteral("Открываем справочник КБК"));
        // Space pressed before setDone must not ask the window to close.
        QTest::keyClick(&p, Qt::Key_Space);
        closedEarly = p.closeRequested();
        p.setProgress(QStringLiteral("Открываем файл фильтров"));
        p.setDone();
        // After setDone, the same key does ask it to close.
        QTest::keyClick(&p, Qt::Key_Space);
        return true;
    });
    EXPECT_TRUE(pict.Execute());
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(pict.closeRequested());
    // Execute leaves a non-empty elapsed-time text behind.
    EXPECT_FALSE(pict.elapsedText().isEmpty());
}

TEST(StartupWindow, FailedChecksCloseAtOnce)
{
    // Checks that return false make Execute return false with no key pressed.
    TFormPict pict([](TFormPict &) { return false; });
    EXPECT_FALSE(pict.Execute());
}

// The web site is a setting of the data root: without an address the help
// menu has no site item and the about window shows the version, the data
// root and the licence, with no link; with one, both offer it.
TEST(MainWindow, SiteItemAndAboutWindowFollowTheSiteSetting)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    TForm1 main(*root.dm);
    // The site action exists even while hidden, so it can be found by name.
    QAction *site = main.findChild<QAction *>(QStringLiteral("mitSite"));
    ASSERT_NE(site, nullptr);
    QMenu *help = nullptr;
    for (QMenu *m : main.findChildren<QMenu *>())
        if (m->title() == QStringLiteral("Помощь"))
            help = m;
    ASSERT_NE(help, nullptr);
    // Builds an about window for the data root and an address, then joins the text of all its
    // labels into one string to search.
    const auto aboutText = [&](const QString &address) {
        kv::app::TFormAbout about(root.dm->root(), address);
        QStringList texts;
        for (QLabel *l : about.findChildren<QLabel *>())
            texts << l->text();
        return texts.join(QLatin1Char('\n'));
    };

    EXPECT_FALSE(site->isVisible());
    QString shown = aboutText(QString());
    EXPECT_TRUE(shown.contains(QStringLiteral("версия 1.0"))) << shown.toStdString();
    // The data root appears with native separators and HTML-escaped, so the search uses the same
    // form.
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(root.dm->root()).toHtmlEscaped())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Лицензия")));
    EXPECT_FALSE(shown.contains(QStringLiteral("href"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("example"))) << shown.toStdString();

    {
        // The site is written to the ini file of the data root. The inner scope destroys the
        // QSettings so the value reaches the file before it is read back.
        QSettings ini(root.dm->root() + QStringLiteral("/kamvel.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("program/site"), QStringLiteral("https://kamvel.ru"));
    }
    // Emitting aboutToShow by hand makes the help menu look at the setting again, as it would
    // before opening, and the site action becomes visible.
    QMetaObject::invokeMethod(help, "aboutToShow");
    EXPECT_TRUE(site->isVisible());
    shown = aboutText(QStringLiteral("https://kamvel.ru"));
    EXPECT_TRUE(shown.contains(QStringLiteral("href=\"https://kamvel.ru\""))) << shown.toStdString();
}

// Definitions titled "-" are lines between the items, in the menu and in
// a group; a group of lines alone is empty.
TEST(ReportMenu, DashTitledDefinitionsAreLines)
{
    kvtest::AppRoot root;
    settingsRecord(root);
    auto &t = root.dm->TableOt;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
    // The rows form group 1 holding Реестр, a line and Крупные, then a top-level line and Обороты,
    // then group 7 holding only " - ", which also counts as a line once spaces are trimmed.
    addReport(t, "GRU", 0, 1, 1, true, QStringLiteral("Платежи"));
    addReport(t, "SP", 1, 2, 2, true, QStringLiteral("Реестр"));
    addReport(t, "SP", 1, 3, 3, true, QStringLiteral("-"));
    addReport(t, "SP", 1, 4, 4, true, QStringLiteral("Крупные"));
    addReport(t, "SP", 0, 5, 5, true, QStringLiteral("-"));
    addReport(t, "SP", 0, 6, 6, true, QStringLiteral("Обороты"));
    addReport(t, "GRU", 0, 7, 7, true, QStringLiteral("Только линия"));
    addReport(t, "SP", 7, 8, 8, true, QStringLiteral(" - "));
    TForm1 main(*root.dm);
    // The reports menu is rebuilt from the table just filled.
    main.BuildReportsMenu();
    QMenu *reports = nullptr;
    for (QMenu *m : main.findChildren<QMenu *>())
        if (m->title() == QStringLiteral("Отчеты"))
            reports = m;
    ASSERT_NE(reports, nullptr);
    // Renders one menu level as texts, with "|" for each separator.
    const auto shape = [](QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    // The definitions' items come first, the menu's own commands after them.
    const QList<QAction *> top = reports->actions();
    // Only the first four actions come from the definitions, because the menu's own commands
    // follow them.
    EXPECT_EQ(shape(reports).mid(0, 4),
        (QStringList {QStringLiteral("Платежи"), QStringLiteral("|"), QStringLiteral("Обороты"),
            QStringLiteral("Только линия")}));
    ASSERT_GE(top.size(), 4);
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(shape(top[0]->menu()),
        (QStringList {QStringLiteral("Реестр"), QStringLiteral("|"), QStringLiteral("Крупные")}));
    ASSERT_NE(top[3]->menu(), nullptr);
    // Group 7 held only a line, so it shows "пусто" like a group with no items.
    EXPECT_EQ(shape(top[3]->menu()), QStringList {QStringLiteral("пусто")});
}
