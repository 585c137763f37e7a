/*
 * The program's main window. The constructor builds the layout (a colour strip, the MDI work area
 * and the window tabs), the menus, the tool bar and the status panel. It also registers the window
 * as the data module's listener and as the message context. Startup() runs the start-up checks and
 * the login behind the start-up picture. Only when they pass does it apply the settings, build the
 * report and reference menus, choose the own organisation, maximise the window and open the orders
 * journal. Child windows are placed through OpenChild. Single-instance windows are found again by
 * their WindowKey through docsHost_. closeEvent asks for confirmation, writes the own organisation
 * and the last document back, then closes every child.
 */
#include "TForm1.h"

#include "BankCommands.h"
#include "CardWindows.h"
#include "CodeKey.h"
#include "DocumentCommands.h"
#include "DocumentPrinter.h"
#include "FrameClosesWithChild.h"
#include "HelpDocuments.h"
#include "HelpWindows.h"
#include "KeyboardService.h"
#include "MessageContext.h"
#include "MessageDialogs.h"
#include "OrganisationService.h"
#include "OwnOrganisation.h"
#include "PathCase.h"
#include "ProductInfo.h"
#include "ReferenceSections.h"
#include "ReferenceService.h"
#include "ReportDefinitions.h"
#include "ReportEditing.h"
#include "ReportMenu.h"
#include "ReportMenuModel.h"
#include "RootConfig.h"
#include "SettingsService.h"
#include "SetupRecord.h"
#include "ShellDocsHost.h"
#include "SoundPlayer.h"
#include "StartupCheck.h"
#include "StatusGauge.h"
#include "TDMform.h"
#include "TFormAbout.h"
#include "TFormArchiv.h"
#include "TFormArchivFrom.h"
#include "TFormCalc.h"
#include "TFormClosePGM.h"
#include "TFormDoc.h"
#include "TFormLock.h"
#include "TFormParoL.h"
#include "TFormPict.h"
#include "TFormPicture.h"
#include "TFormReindex.h"
#include "TFormReport.h"
#include "TFormSetup.h"
#include "TFormSprOne.h"
#include "TPrintForm.h"
#include "TSecretForm.h"
#include "TWindowTabs.h"
#include "TemplateFile.h"
#include "UserStore.h"
#include "WorkstationSession.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::app {

using namespace kv::common;
using kv::docs::WindowRole;
using kv::storage::CodeKey;
using kv::storage::DocKind;
using kv::storage::TDMform;

namespace {
const QString kDbf = QStringLiteral("DBF");

// A status-panel label that reports clicks.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May stay empty; a click then does nothing.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (clicked)
            clicked();
    }
};
} // namespace

TForm1::TForm1(TDMform &dm, QWidget *parent)
    : QMainWindow(parent)
    , dm_(dm)
    , session_(std::make_unique<kv::lang::WorkstationSession>(&dm))
    , docsHost_(std::make_unique<ShellDocsHost>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProductInfo::title());
    setWindowIcon(ShellPictures::icon(Glyph::PaymentOrders));

    // Both registrations are undone in the destructor, so no message reaches a destroyed window.
    dm_.setListener(&listener_);
    MessageContext::setDataModule(&dm_);
    MessageContext::setMainWindow(this);
    // Must exist before createMenus, createToolBar and createStatusPanel, which all take their
    // icons from it.
    pictures_ = new TFormPicture(this);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    colorPanel_ = new QFrame(central);
    colorPanel_->setObjectName(QStringLiteral("Panel1"));
    // A 4 px strip whose colour follows the tab look set by ApplyLook.
    colorPanel_->setFixedHeight(4);
    colorPanel_->setAutoFillBackground(true);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setBackground(QColor(128, 144, 168));
    // A child window taller or wider than the area (a small screen) is
    // reached by scrolling the area.
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabs_ = new TWindowTabs(mdi_, central);
    tabs_->setFixedHeight(tabs_->sizeHint().height());
    column->addWidget(colorPanel_);
    column->addWidget(mdi_, 1);
    column->addWidget(tabs_);
    setCentralWidget(central);
    // Adding the tab strip's close action to the main window makes it, and any shortcut it has,
    // work in the whole window.
    addAction(tabs_->actClose);

    // The bar's home is the main window, where it stays hidden. StatusGauge moves it into the
    // status bar while archive work runs.
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setFixedSize(300, 18);
    gauge_->setStyleSheet(QStringLiteral("QProgressBar { font-weight: bold; text-align: center; }"
                                         "QProgressBar::chunk { background: #3465a4; }"));
    gauge_->move(8, 2);
    gauge_->hide();

    createMenus();
    createToolBar();
    createStatusPanel();
    // A default look, used until Startup reads the saved one from the settings.
    ApplyLook(TabStripLook {TabStyle::Rectangle, false, false, false, TabStripLook::windowColor(0)});
    resize(1024, 720);
}

TForm1::~TForm1()
{
    MessageContext::setMainWindow(nullptr);
    dm_.setListener(nullptr);
}

// ---------------------------------------------------------------- start-up

bool TForm1::Startup()
{
    // The checks run from inside the picture window through this callback. A false result from
    // Execute stops start-up before anything depends on the data.
    TFormPict pict([this](TFormPict &p) { return RunStartupChecks(p); });
    if (!pict.Execute())
        return false;
    if (dm_.settings().flag(QStringLiteral("NUMLOCKON")))
        KeyboardService::setNumLock(true);
    // The status labels are cleared here and filled again below from the checked data.
    labelOrg_->clear();
    labelComp_->clear();
    labelUser_->clear();
    // The look and the menus built from tables are set up only after the checks, once the tables
    // are known to be usable.
    ApplyLookFromSettings();
    BuildReportsMenu();
    BuildReferenceItems();
    move(0, 0);
    // Kept for the session and written back in writeBackOnClose.
    lastDoc_ = dm_.settings().text(QStringLiteral("LASTDOC"));
    // On a first start no organisation is chosen yet: the one the reference
    // book marks as own is.
    SetOwnOrganisation(kv::docs::OwnOrganisation::choose(dm_, int(dm_.settings().number(QStringLiteral("ORGSELF")))));
    setWindowTitle(ProductInfo::title());
    // Runs before computerName() is read for the status panel.
    dm_.IdComp();
    labelComp_->setText(dm_.computerName());
    labelUser_->setText(user_.displayName().isEmpty() ? QStringLiteral("Не задан") : user_.displayName());
    // The whole screen first, for a desktop whose window manager does not
    // maximise (or where there is none); maximised as well where it does.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
    // Opened last, once orgSelf_ is set, because the orders journal is keyed by the own
    // organisation.
    OpenJournal(DocKind::Orders);
    return true;
}

bool TForm1::RunStartupChecks(TFormPict &pict)
{
    kv::storage::StartupCheck check(dm_);
    // The check reports progress and completion through the picture window.
    check.setProgressText([&pict](const QString &text) { pict.setProgress(text); });
    check.setOnDone([&pict] { pict.setDone(); });
    bool ok = check.run();
    // The user check runs even when the data checks fail, and start-up passes only if both pass.
    if (!CheckUsers())
        ok = false;
    return ok;
}

bool TForm1::CheckUsers()
{
    UserStore store(dm_);
    // The previous user is dropped before the store decides whether protection is on.
    user_ = CurrentUser {};
    protection_ = store.startupCheck(kv::storage::RootConfig(dm_.root()).adminPassword());
    bool ok = true;
    if (protection_) {
        // A sound is passed to the login form only when the FS_PAR flag is set; otherwise an empty
        // path goes in.
        const QString sound = dm_.settings().flag(QStringLiteral("FS_PAR"))
            ? dm_.settings().text(QStringLiteral("SOUNDPAR"))
            : QString();
        TSecretForm login(store, sound);
        login.setDefaultPassword(kv::storage::RootConfig(dm_.root()).adminPassword());
        ok = login.Execute(user_);
    }
    // With protection off no login runs and ok stays true. The flag and the menu icon are updated
    // either way.
    setProtectionOn(protection_);
    return ok;
}

void TForm1::setProtectionOn(bool on)
{
    protection_ = on;
    // Null until createMenus has run.
    if (actPassword_)
        actPassword_->setIcon(pictures_->glyph(on ? Glyph::PasswordOn : Glyph::PasswordOff));
}

// ---------------------------------------------------------------- look

void TForm1::ApplyLook(const TabStripLook &look)
{
    tabs_->setLook(look);
    QPalette pal = colorPanel_->palette();
    pal.setColor(QPalette::Window, look.color);
    colorPanel_->setPalette(pal);
}

void TForm1::ApplyLookFromSettings()
{
    // The saved look is loaded from the settings table, with the tab style now in use passed in.
    ApplyLook(SetupRecord::load(dm_.settings().table()).look(tabs_->look().style));
}

const TabStripLook &TForm1::look() const
{
    return tabs_->look();
}

// ---------------------------------------------------------------- actions and menus

void TForm1::createMenus()
{
    QMenuBar *bar = menuBar();
    // Adds a named menu item with a glyph. slot may be a member function or a lambda.
    const auto add = [this](QMenu *menu, const QString &name, const QString &text, Glyph glyph, auto slot) {
        QAction *a = menu->addAction(pictures_->glyph(glyph), text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    mFile_ = bar->addMenu(QStringLiteral("Файл"));
    using kv::docs::DocumentCommand;
    struct DocumentItem {
        const char *text;
        Glyph glyph;
        DocumentCommand command;
    };
    // An entry whose text is null marks a separator, and its other fields are ignored. The counter
    // grows only for real items, so the names run mitDoc1 to mitDoc7.
    const DocumentItem documentItems[] = {
        {"Новый", Glyph::New, DocumentCommand::New},
        {"Копировать", Glyph::Copy, DocumentCommand::Copy},
        {"Открыть", Glyph::Open, DocumentCommand::Open},
        {"Удалить", Glyph::Delete, DocumentCommand::Delete},
        {nullptr, Glyph::New, DocumentCommand::New},
        {"Поиск", Glyph::Find, DocumentCommand::Find},
        {"Печать", Glyph::Print, DocumentCommand::Print},
        {"Список печатных форм", Glyph::Forms, DocumentCommand::PrintForms},
    };
    int n = 0;
    for (const DocumentItem &item : documentItems) {
        if (!item.text) {
            mFile_->addSeparator();
            continue;
        }
        // The item triggers the active window's own action for the command.
        QAction *a = add(mFile_, QStringLiteral("mitDoc%1").arg(++n), QString::fromUtf8(item.text), item.glyph,
            [this, command = item.command] {
                // The active window's own action is triggered only when it is enabled and visible,
                // so the menu follows the state that window keeps.
                QAction *target = activeDocumentCommand(command);
                if (target && target->isEnabled() && target->isVisible())
                    target->trigger();
            });
        // Remembered so that updateFileMenu can show or hide these items.
        documentActions_.push_back({a, item.command});
    }
    mFile_->addSeparator();
    add(mFile_, QStringLiteral("mitExit"), QStringLiteral("Выход из программы"), Glyph::Exit, &TForm1::close);
    // Refreshed each time the menu opens. The first call hides the document items, as no window is
    // open yet.
    connect(mFile_, &QMenu::aboutToShow, this, &TForm1::updateFileMenu);
    updateFileMenu();

    mDocs_ = bar->addMenu(QStringLiteral("Документы"));
    actPayments_ = add(mDocs_, QStringLiteral("mitPP"), QStringLiteral("Платежные поручения"), Glyph::PaymentOrders,
        [this] { OpenJournal(DocKind::Orders); });
    actPayments_->setCheckable(true);
    actPayments_->setChecked(true);
    // The only action in an exclusive group, so clicking it again leaves it checked.
    auto *group = new QActionGroup(this);
    group->addAction(actPayments_);
    // Keeps the item bold for exactly as long as it is checked. The lines below make it bold at
    // start, since it starts checked.
    connect(actPayments_, &QAction::toggled, this, [this](bool on) {
        QFont f = actPayments_->font();
        f.setBold(on);
        actPayments_->setFont(f);
    });
    QFont bold = actPayments_->font();
    bold.setBold(true);
    actPayments_->setFont(bold);

    mRefs_ = bar->addMenu(QStringLiteral("Справочники"));
    add(mRefs_, QStringLiteral("mitOrg"), QStringLiteral("Организации"), Glyph::Organisations,
        [this] { OpenJournal(DocKind::Organisations); });
    add(mRefs_, QStringLiteral("mitBank"), QStringLiteral("Банки"), Glyph::Banks,
        [this] { OpenJournal(DocKind::Banks); });
    add(mRefs_, QStringLiteral("mitKbk"), QStringLiteral("КБК"), Glyph::Kbk,
        [this] { OpenJournal(DocKind::BudgetCodes); });
    add(mRefs_, QStringLiteral("mitBik"), QStringLiteral("Загрузить справочник БИК..."), Glyph::Banks,
        [this] { BankCommands::importBikAsk(this, dm_); });
    mRefs_->addSeparator();

    mReports_ = new ReportMenu(QStringLiteral("Отчеты"), this);
    mReports_->setObjectName(QStringLiteral("mitReports"));
    bar->addMenu(mReports_);

    mService_ = bar->addMenu(QStringLiteral("Сервис"));
    add(mService_, QStringLiteral("mitSetup"), QStringLiteral("Параметры"), Glyph::Settings, &TForm1::ShowSettings);
    mService_->addSeparator();
    add(mService_, QStringLiteral("mitLock"), QStringLiteral("Временная блокировка..."), Glyph::Lock,
        &TForm1::LockProgram);
    add(mService_, QStringLiteral("mitCalc"), QStringLiteral("Калькулятор"), Glyph::Calculator,
        &TForm1::ShowCalculator);
    mService_->addSeparator();
    add(mService_, QStringLiteral("mitArcSave"), QStringLiteral("Сохранить в архиве"), Glyph::ArchiveSave,
        &TForm1::ShowArchiveSave);
    add(mService_, QStringLiteral("mitArcRestore"), QStringLiteral("Восстановить из архива"), Glyph::ArchiveRestore,
        &TForm1::ShowArchiveRestore);
    mService_->addSeparator();
    actPassword_ = add(mService_, QStringLiteral("mitParol"), QStringLiteral("Парольная защита"), Glyph::PasswordOff,
        &TForm1::ShowUsers);
    add(mService_, QStringLiteral("mitReindex"), QStringLiteral("Переиндексация"), Glyph::Reindex,
        &TForm1::ShowReindex);

    mWindows_ = bar->addMenu(QStringLiteral("Окна"));
    mWindows_->addAction(QStringLiteral("&Каскад"), mdi_, &QMdiArea::cascadeSubWindows);
    mWindows_->addAction(QStringLiteral("&Горизонтально"), this, [this] { arrange(Qt::Horizontal); });
    mWindows_->addAction(QStringLiteral("&Вертикально"), this, [this] { arrange(Qt::Vertical); });
    mWindows_->addAction(QStringLiteral("&Свернуть все"), this, [this] {
        for (QMdiSubWindow *w : mdi_->subWindowList())
            w->showMinimized();
    });
    actCloseAll_ = mWindows_->addAction(QStringLiteral("&Закрыть все"), mdi_, &QMdiArea::closeAllSubWindows);
    connect(mWindows_, &QMenu::aboutToShow, this, &TForm1::updateWindowMenu);

    mHelp_ = bar->addMenu(QStringLiteral("Помощь"));
    QAction *help = add(mHelp_, QStringLiteral("mitHelp"), QStringLiteral("Помощь"), Glyph::Help,
        [this] { MessageContext::openHelp(activeHelpTopic()); });
    help->setShortcut(QKeySequence(Qt::Key_F1));
    mHelp_->addSeparator();
    // The site's address is a setting of the data root; without one the
    // item is not shown.
    QAction *site = add(mHelp_, QStringLiteral("mitSite"), QStringLiteral("Сайт программы..."), Glyph::Site, [this] {
        const QString address = kv::storage::RootConfig(dm_.root()).siteAddress();
        if (!address.isEmpty() && !QDesktopServices::openUrl(QUrl::fromUserInput(address)))
            kv::common::ShowWarning(nullptr, QStringLiteral("Не могу открыть адрес ") + address);
    });
    // Visibility is checked again each time the menu opens, because the data root's setting can
    // change while the program runs.
    const auto showSite
        = [this, site] { site->setVisible(!kv::storage::RootConfig(dm_.root()).siteAddress().isEmpty()); };
    showSite();
    connect(mHelp_, &QMenu::aboutToShow, this, showSite);
    add(mHelp_, QStringLiteral("mitAbout"), QStringLiteral("О программе..."), Glyph::About, &TForm1::ShowAbout);

    // Help asked for anywhere through MessageContext opens in openHelp.
    MessageContext::setHelp([this](const QString &topic) { openHelp(topic); });
}

QAction *TForm1::activeDocumentCommand(kv::docs::DocumentCommand command) const
{
    QMdiSubWindow *w = mdi_->activeSubWindow();
    // Only a window that implements DocumentCommands has document actions; for any other, or for
    // none, the result is null.
    auto *commands = w ? dynamic_cast<kv::docs::DocumentCommands *>(w->widget()) : nullptr;
    return commands ? commands->command(command) : nullptr;
}

void TForm1::updateFileMenu()
{
    QMdiSubWindow *w = mdi_->activeSubWindow();
    const bool documents = w && dynamic_cast<kv::docs::DocumentCommands *>(w->widget());
    // Enabled and visible follow the same test, so the document items disappear when no document
    // window is active.
    for (const auto &[item, command] : documentActions_) {
        item->setEnabled(documents);
        item->setVisible(documents);
    }
}

void TForm1::updateWindowMenu()
{
    actCloseAll_->setEnabled(!mdi_->subWindowList().isEmpty());
}

void TForm1::arrange(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    // Minimised windows keep their place and are left out of the tiling.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal)
            windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

QIcon TForm1::reportPicture(const QString &stored) const
{
    // The picture chosen in the definition editor; one that is missing or
    // unreadable leaves the common report picture in its place.
    const QPixmap chosen(kv::reports::TemplateFile::fullPath(stored, dm_.root()));
    // The stored path is resolved against the data root; a null pixmap means the file is missing
    // or unreadable.
    return chosen.isNull() ? pictures_->glyph(Glyph::Report) : QIcon(chosen);
}

QMenu *TForm1::reportsMenu() const
{
    return mReports_;
}

void TForm1::BuildReportsMenu()
{
    // The menu is rebuilt from scratch on each call, including after an archive restore.
    mReports_->clear();
    const std::vector<kv::reports::ReportDefinition> definitions = dm_.reports().list();
    const auto items = ReportMenuModel::build(definitions);
    // Gives an item its name and tag. An item whose tag matches a definition's recNo also gets
    // that definition's icon, font and colours. A tag of 0, or a tag with no matching definition,
    // keeps the menu's default look.
    const auto styled = [this, &definitions](ReportMenu *menu, QAction *a, const ReportMenuItem &item) {
        a->setObjectName(item.name);
        a->setData(item.tag);
        const auto d = std::find_if(definitions.begin(), definitions.end(),
            [&item](const kv::reports::ReportDefinition &def) { return def.recNo == item.tag; });
        if (item.tag == 0 || d == definitions.end())
            return;
        const ReportMenuStyle s = ReportMenuModel::style(*d, mReports_->font());
        if (s.showIcon)
            a->setIcon(reportPicture(s.picture));
        if (s.font)
            a->setFont(*s.font);
        if (s.text || s.background)
            menu->setItemColours(a, s.text.value_or(QColor()), s.background.value_or(QColor()));
    };
    const auto line = [](QMenu *menu, const ReportMenuItem &item) { menu->addSeparator()->setObjectName(item.name); };
    for (const ReportMenuItem &item : items) {
        if (item.separator) {
            line(mReports_, item);
        } else if (item.group) {
            auto *sub = new ReportMenu(item.caption, mReports_);
            QAction *a = mReports_->addMenu(sub);
            styled(mReports_, a, item);
            for (const ReportMenuItem &child : item.children) {
                if (child.separator) {
                    line(sub, child);
                    continue;
                }
                QAction *c = sub->addAction(child.caption);
                c->setEnabled(child.enabled);
                styled(sub, c, child);
                // Children with tag 0 stay inert.
                if (child.tag)
                    connect(c, &QAction::triggered, this,
                        [this, tag = child.tag, caption = child.caption] { openReport(tag, caption); });
            }
        } else {
            QAction *a = mReports_->addAction(item.caption);
            styled(mReports_, a, item);
            // Top-level items are always connected, whatever their tag.
            connect(a, &QAction::triggered, this,
                [this, tag = item.tag, caption = item.caption] { openReport(tag, caption); });
        }
    }
    mReports_->menuAction()->setEnabled(true);
    // When no items exist, a disabled placeholder line keeps the menu from being empty.
    if (items.empty()) {
        QAction *empty = mReports_->addAction(QStringLiteral("пусто"));
        empty->setEnabled(false);
    }
    mReports_->addSeparator();
    QAction *props = mReports_->addAction(QStringLiteral("Свойства отчета..."));
    props->setObjectName(QStringLiteral("mitOtParms"));
    // The OTEDIT flag locks the definition editor, so the properties item is disabled while it is
    // set.
    props->setEnabled(!dm_.settings().flag(QStringLiteral("OTEDIT")));
    connect(props, &QAction::triggered, this, [this] { ReportEditing(*this, dm_).chooseAndEdit(); });
}

void TForm1::BuildReferenceItems()
{
    // Only the items added by earlier calls are removed. The fixed items above the separator stay.
    for (QAction *a : referenceActions_) {
        mRefs_->removeAction(a);
        delete a;
    }
    referenceActions_.clear();
    for (const ReferenceSection &s : ReadReferenceSections(dm_.reference().sections())) {
        QAction *a = mRefs_->addAction(pictures_->glyph(Glyph::Forms), s.caption);
        // The section's record number is also kept on the action.
        a->setData(s.recNo);
        connect(a, &QAction::triggered, this,
            [this, rec = s.recNo, caption = s.caption] { openReferenceSection(rec, caption); });
        referenceActions_ << a;
    }
}

void TForm1::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Панель инструментов"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // A tool-bar button whose tooltip is its text.
    const auto button = [&](Glyph glyph, const QString &hint, auto slot) {
        QAction *a = bar->addAction(pictures_->glyph(glyph), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    button(Glyph::PaymentOrders, QStringLiteral("Платежные поручения"), [this] { OpenJournal(DocKind::Orders); });
    button(Glyph::Organisations, QStringLiteral("Справочник организаций"),
        [this] { OpenJournal(DocKind::Organisations); });
    button(Glyph::Banks, QStringLiteral("Справочник банков"), [this] { OpenJournal(DocKind::Banks); });
    bar->addSeparator();
    button(Glyph::Lock, QStringLiteral("Временная блокировка"), &TForm1::LockProgram);
    button(Glyph::Calculator, QStringLiteral("Калькулятор"), &TForm1::ShowCalculator);
    bar->addSeparator();
    // Its text is set by RefreshOwnOrganisation.
    ownOrgButton_ = new QToolButton(bar);
    ownOrgButton_->setObjectName(QStringLiteral("SpeedButtonOrg"));
    ownOrgButton_->setToolTip(QStringLiteral("Выбор собственной организации"));
    ownOrgButton_->setAutoRaise(true);
    ownOrgButton_->setCursor(Qt::PointingHandCursor);
    ownOrgButton_->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; color: #1f3a68; padding: 2px 8px; }"
                                                "QToolButton:hover { text-decoration: underline; }"));
    // Opens the chooser with the organisation now chosen.
    connect(ownOrgButton_, &QToolButton::clicked, this,
        [this] { kv::docs::TFormDoc::OpenOwnChooser(*docsHost_, orgSelf_); });
    bar->addWidget(ownOrgButton_);
    button(Glyph::OwnCard, QStringLiteral("Данные собственной организации"), &TForm1::ShowOwnCard);
}

void TForm1::createStatusPanel()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    const auto picture = [&](Glyph glyph) {
        auto *l = new QLabel(bar);
        l->setPixmap(pictures_->glyph(glyph).pixmap(16, 16));
        return l;
    };
    labelOrg_ = new QLabel(bar);
    labelOrg_->setObjectName(QStringLiteral("LabelOrg"));
    labelOrg_->setToolTip(QStringLiteral("Название организации"));
    labelOrg_->setMinimumWidth(300);
    auto *comp = new ClickLabel(bar);
    comp->setObjectName(QStringLiteral("LabelComp"));
    comp->setToolTip(QStringLiteral("Имя компьютера"));
    comp->setCursor(Qt::PointingHandCursor);
    // A click on the computer name opens the About window.
    comp->clicked = [this] { ShowAbout(); };
    labelComp_ = comp;
    labelUser_ = new QLabel(bar);
    labelUser_->setObjectName(QStringLiteral("LabelUser"));
    labelUser_->setToolTip(QStringLiteral("Активный пользователь"));
    auto *panel = new QWidget(bar);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(labelOrg_);
    row->addSpacing(10);
    const auto separator = [&] {
        auto *line = new QFrame(panel);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(3);
        row->addWidget(line);
    };
    separator();
    row->addWidget(picture(Glyph::Computer));
    row->addWidget(labelComp_);
    row->addSpacing(8);
    separator();
    row->addWidget(picture(Glyph::User));
    row->addWidget(labelUser_);
    row->addStretch(1);
    // Stretch 1 lets the panel take the width the status bar has left.
    bar->addWidget(panel, 1);
}

QString TForm1::userLabelText() const
{
    return labelUser_->text();
}
QString TForm1::computerLabelText() const
{
    return labelComp_->text();
}

// ---------------------------------------------------------------- child windows

QMdiSubWindow *TForm1::OpenChild(QWidget *child)
{
    QMdiSubWindow *w = mdi_->addSubWindow(child);
    // The frame is deleted when it closes, and FrameClosesWithChild ties the frame's closing to
    // the child's.
    w->setAttribute(Qt::WA_DeleteOnClose);
    FrameClosesWithChild::attach(w);
    // A child without its own icon shows the main window's icon (same cacheKey) or none, and then
    // gets the common window glyph instead.
    if (child->windowIcon().isNull() || child->windowIcon().cacheKey() == windowIcon().cacheKey())
        w->setWindowIcon(pictures_->glyph(Glyph::Window));
    else
        w->setWindowIcon(child->windowIcon());
    w->show();
    // A window taller or wider than the work area is made to fit it, so
    // that its buttons are reached without scrolling the work area.
    const QSize room = mdi_->viewport()->size();
    // Example: with room of 800×600, a 1000×500 window at x 100 is resized to 800×500 and moved to
    // x 0 by min(100, 800 − 800).
    if (!w->isMaximized() && (w->width() > room.width() || w->height() > room.height())) {
        w->resize(w->size().boundedTo(room));
        w->move(std::min(w->x(), room.width() - w->width()), std::min(w->y(), room.height() - w->height()));
    }
    // Becomes the active window, and the tab strip is brought up to date.
    mdi_->setActiveSubWindow(w);
    tabs_->sync();
    return w;
}

QMdiSubWindow *TForm1::FindChild(const kv::docs::WindowKey &key) const
{
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w->widget() && docsHost_->windows().keyOf(w->widget()) == key)
            return w;
    return nullptr;
}

namespace {
void bringForward(QMdiArea *area, QMdiSubWindow *w)
{
    // A minimised window is restored before it is activated.
    if (w->isMinimized())
        w->showNormal();
    area->setActiveSubWindow(w);
}
} // namespace

QMdiSubWindow *TForm1::OpenJournal(DocKind kind)
{
    const bool orders = kind == DocKind::Orders;
    // The orders of all organisations (no own one chosen) are those of none.
    if (QMdiSubWindow *existing = FindChild({WindowRole::Journal, kind, orders ? orgSelf_ : 0, QString()})) {
        bringForward(mdi_, existing);
        return existing;
    }
    // Other kinds are always keyed with organisation 0, so there is only one of each.
    kv::docs::TFormDoc *child = kv::docs::TFormDoc::Open(*docsHost_, kind, orders ? orgSelf_ : 0);
    if (!child)
        return nullptr;
    QMdiSubWindow *w = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    // Open places the child in a frame; a child with no frame around it is reported as a failure.
    if (!w)
        return nullptr;
    w->setWindowIcon(pictures_->glyph(ShellPictures::journalGlyph(kind)));
    // Only the orders journal is maximised; the other journals keep their size.
    if (orders)
        w->showMaximized();
    return w;
}

void TForm1::CloseOtherChildren(QWidget *keep)
{
    // A null keep closes every child.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w->widget() != keep)
            w->close();
}

void TForm1::openReport(uint32_t recNo, [[maybe_unused]] const QString &caption)
{
    kv::reports::ReportWindowCallbacks callbacks;
    callbacks.registerTab = [this](QWidget *window) {
        if (QMdiSubWindow *w = OpenChild(window))
            w->setWindowIcon(pictures_->glyph(Glyph::Report));
    };
    callbacks.definitionEditLocked = dm_.settings().flag(QStringLiteral("OTEDIT"));
    callbacks.editDefinition
        = [this](uint32_t definition) { return ReportEditing(*this, dm_).editDefinition(definition); };
    callbacks.openMaterials = [this](uint32_t definition) { ReportEditing(*this, dm_).openMaterials(definition); };
    callbacks.help = [this](const QString &topic) { openHelp(topic); };
    auto *child = new kv::reports::TFormReport(*session_, callbacks);
    child->setObjectName(QStringLiteral("FORMREPORT%1").arg(recNo));
    // A report window that fails Execute is deleted here; otherwise it is kept.
    if (!child->Execute(int(recNo)))
        delete child;
}

void TForm1::openReferenceSection(uint32_t recNo, const QString &caption)
{
    kv::dbf::Table &sections = dm_.reference().sections();
    // Moves the section table's cursor to the record. When the record holds no IMREC key, or the
    // cursor is at eof, nothing is opened.
    sections.go(recNo);
    const QString key = sections.eof() ? QString() : sections.text(QStringLiteral("IMREC")).trimmed();
    if (key.isEmpty())
        return;
    kv::docs::TFormSprOne::Open(*docsHost_, recNo, caption);
}

bool TForm1::PrintByKind(DocKind kind, uint32_t recNo, uint32_t definition)
{
    kv::reports::DocumentPrinterCallbacks callbacks;
    callbacks.registerTab = [this](QWidget *window) {
        if (QMdiSubWindow *w = OpenChild(window))
            w->setWindowIcon(pictures_->glyph(Glyph::Report));
    };
    callbacks.showError = [](const QString &message) { ShowError(nullptr, message); };
    // Reports success whenever the printer returns a window.
    return kv::reports::DocumentPrinter::Print(*session_, kind, recNo, definition, callbacks) != nullptr;
}

void TForm1::openHelp(const QString &topic)
{
    const QString name = kv::reports::HelpDocuments::documentOf(topic);
    // The help document is looked up in the Help folder with the .rvf extension and the case of
    // the name matched. A missing file is reported and nothing opens.
    const QString path = kv::dbf::resolvePathCase(dm_.tablePath(QStringLiteral("Help"), name, QStringLiteral(".rvf")));
    if (!QFileInfo::exists(path)) {
        ShowInfo(nullptr, QStringLiteral("Не нахожу файл справки ") + path);
        return;
    }
    HelpWindows::show(path, QStringLiteral("Справка: ") + name, HelpWindows::owner(this));
}

QString TForm1::activeHelpTopic() const
{
    // Each child window names its own topic; the contents for the others.
    QMdiSubWindow *w = mdi_->activeSubWindow();
    // The child's helpTopic property; it is empty when there is no active window or no property.
    return w && w->widget() ? w->widget()->property("helpTopic").toString() : QString();
}

// ---------------------------------------------------------------- own organisation

void TForm1::SetOwnOrganisation(int code)
{
    orgSelf_ = code;
    RefreshOwnOrganisation();
}

void TForm1::RefreshOwnOrganisation()
{
    // The code key, the language session and the button's text all follow the new code. An empty
    // name shows the "not chosen" text.
    orgKey_ = CodeKey(orgSelf_);
    // The language's functions of the own organisation follow the choice.
    session_->setOwnOrganisation(orgSelf_);
    const QString name = dm_.NameOrg(orgSelf_, false).trimmed();
    ownOrgButton_->setText(name.isEmpty() ? QStringLiteral("Собственная организация не выбрана") : name);
}

void TForm1::ShowOwnCard()
{
    // Returns 0 when no organisation has the code.
    const uint32_t recNo = dm_.organisations().recordOf(orgSelf_);
    if (recNo == 0) {
        ShowWarning(nullptr, QStringLiteral("Не нахожу собственную организацию"));
        return;
    }
    kv::docs::OpenCard(*docsHost_, DocKind::Organisations, recNo, kv::docs::CardMode::Change);
}

// ---------------------------------------------------------------- service windows

void TForm1::LockProgram()
{
    // The main window and every visible stay-on-top window are hidden while the lock runs, and
    // only those are shown again afterwards.
    hide();
    QList<QWidget *> hidden;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            w->hide();
            hidden << w;
        }
    // The user's name and password are passed only when someone is logged in; otherwise both are
    // empty.
    TFormLock lock(user_.loggedIn ? user_.name : QString(), user_.loggedIn ? user_.password : QString());
    lock.Execute();
    show();
    for (QWidget *w : hidden)
        w->show();
}

void TForm1::ShowSettings()
{
    // Settings, users and reindex exist once each: an open one is brought forward instead of a
    // second one being made.
    if (QMdiSubWindow *w = FindChild({WindowRole::Settings})) {
        bringForward(mdi_, w);
        return;
    }
    auto *form = new TFormSetup(dm_, [this](const TabStripLook &look) { ApplyLook(look); });
    docsHost_->windows().add(form, {WindowRole::Settings});
    form->setWindowIcon(pictures_->glyph(Glyph::Settings));
    OpenChild(form);
}

void TForm1::ShowUsers()
{
    if (QMdiSubWindow *w = FindChild({WindowRole::Users})) {
        bringForward(mdi_, w);
        return;
    }
    auto *form = new TFormParoL(dm_, user_, [this](bool on) { setProtectionOn(on); });
    docsHost_->windows().add(form, {WindowRole::Users});
    form->setWindowIcon(pictures_->glyph(Glyph::PasswordOn));
    OpenChild(form);
}

void TForm1::ShowReindex()
{
    if (QMdiSubWindow *w = FindChild({WindowRole::Reindex})) {
        bringForward(mdi_, w);
        return;
    }
    // The window closes the others but itself: it learns its own address
    // once it exists.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto *form = new TFormReindex(dm_, [this, self] { CloseOtherChildren(*self); });
    docsHost_->windows().add(form, {WindowRole::Reindex});
    *self = form;
    OpenChild(form);
}

void TForm1::ShowArchiveSave()
{
    // The gauge lives on the stack, and its destructor gives the bar back when the window returns.
    StatusGauge gauge(statusBar(), gauge_);
    TFormArchiv form(
        dm_, gauge, [this] { CloseOtherChildren(nullptr); }, this);
    form.Execute();
}

void TForm1::ShowArchiveRestore()
{
    StatusGauge gauge(statusBar(), gauge_);
    TFormArchivFrom form(
        dm_, gauge, [this] { CloseOtherChildren(nullptr); }, this);
    // Menus and the own organisation come from the restored tables.
    form.restored = [this] {
        BuildReportsMenu();
        BuildReferenceItems();
        RefreshOwnOrganisation();
    };
    form.Execute();
}

void TForm1::ShowAbout()
{
    auto *about = new TFormAbout(dm_.root(), kv::storage::RootConfig(dm_.root()).siteAddress(), this);
    about->Execute();
}

void TForm1::ShowCalculator()
{
    TFormCalc::instance(*session_, this)->Execute();
}

// ---------------------------------------------------------------- closing

bool TForm1::confirmClose()
{
    // The sound plays before the question, even if the user then stays.
    if (dm_.settings().flag(QStringLiteral("FS_OUT")))
        PlaySoundFile(dm_.settings().text(QStringLiteral("SOUNDOUT")));
    if (!dm_.settings().flag(QStringLiteral("CLOSEMSG")))
        return true;
    TFormClosePGM confirm(this);
    return confirm.Execute();
}

void TForm1::writeBackOnClose()
{
    // Written only once closing has been confirmed.
    dm_.settings().write(QStringLiteral("ORGSELF"), orgSelf_);
    dm_.settings().write(QStringLiteral("LASTDOC"), lastDoc_);
    if (dm_.settings().flag(QStringLiteral("NUMLOCKOFF")))
        KeyboardService::setNumLock(false);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Once the first close has been confirmed, later close events pass without asking again.
    if (closing_) {
        event->accept();
        return;
    }
    // Any exception, whether from the question or from writing the settings, is swallowed, and the
    // window still closes.
    try {
        if (!confirmClose()) {
            event->ignore();
            return;
        }
        writeBackOnClose();
    } catch (...) {
        // Closing must not fail because the settings cannot be written.
    }
    // Set before the children close, so a close reaching the window again while they close is
    // accepted at once.
    closing_ = true;
    mdi_->closeAllSubWindows();
    event->accept();
}

} // namespace kv::app
