#pragma once
// The main window: the multiple-document frame with its menus (the reports
// menu built from MASSOT, the reference sections from SYSFILE), toolbar,
// status panel and window tab strip. It runs the start-up sequence, keeps
// the own organisation and the current user, opens child windows once, and
// writes the own organisation back when the program closes.
#include "CurrentUser.h"
#include "DocKind.h"
#include "DocumentCommands.h"
#include "ShellListener.h"
#include "TabStripLook.h"
#include "WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolButton;
class QFrame;

namespace kv::storage {
class TDMform;
}
namespace kv::lang {
class WorkstationSession;
}

namespace kv::app {

class TFormPict;
class TFormPicture;
class TWindowTabs;
class ReportMenu;
class ShellDocsHost;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(kv::storage::TDMform &dm, QWidget *parent = nullptr);
    ~TForm1() override;

    // The start-up sequence; false when the program must end. Throws
    // MissingTableError for a missing table.
    bool Startup();
    // The checks the start-up window runs: the start-up check of the data
    // directory, then the users check and the login.
    bool RunStartupChecks(TFormPict &pict);
    // The users check and, with protection on, the login window.
    bool CheckUsers();

    // Look of the tab strip and the window colour (the settings window's
    // preview calls this too).
    void ApplyLook(const TabStripLook &look);
    void ApplyLookFromSettings();
    const TabStripLook &look() const;
    void BuildReportsMenu();
    void BuildReferenceItems();

    // Child windows.
    QMdiSubWindow *OpenChild(QWidget *child);
    // The open child window registered under key, or nullptr.
    QMdiSubWindow *FindChild(const kv::docs::WindowKey &key) const;
    // Opens the journal of a kind (the orders of the own organisation).
    QMdiSubWindow *OpenJournal(kv::storage::DocKind kind);
    void CloseOtherChildren(QWidget *keep);
    // The windows of documents and reference books reach the main window
    // through this host.
    ShellDocsHost &docsHost() { return *docsHost_; }
    // Prints one record of a kind with a printable form: the given report definition, or when 0 the form of
    // the kind's key. False when there is none (the error is shown).
    bool PrintByKind(kv::storage::DocKind kind, uint32_t recNo, uint32_t definition);
    // Opens the help document of a topic read-only in a document window
    // (the contents for an unknown topic); an open one is brought forward.
    void openHelp(const QString &topic);
    // The help topic of the child window in front ("helpTopic" property).
    QString activeHelpTopic() const;

    // The own organisation.
    void SetOwnOrganisation(int code);
    void RefreshOwnOrganisation();
    int ownOrganisation() const { return orgSelf_; }
    QString journalKey() const { return orgKey_; }

    CurrentUser &currentUser() { return user_; }
    bool protectionOn() const { return protection_; }
    void setProtectionOn(bool on);
    kv::storage::TDMform &dataModule() { return dm_; }
    // The workstation's session: the report runs, prints and calculations
    // started here take their own organisation from it.
    kv::lang::WorkstationSession &session() { return *session_; }
    ShellListener &listener() { return listener_; }
    TWindowTabs *tabStrip() const { return tabs_; }
    QMdiArea *mdiArea() const { return mdi_; }
    QMenu *reportsMenu() const;
    QMenu *referencesMenu() const { return mRefs_; }
    QProgressBar *progressGauge() const { return gauge_; }
    QString userLabelText() const;
    QString computerLabelText() const;
    // Asked before closing; tests answer it.
    bool confirmClose();

public slots:
    void LockProgram();
    void ShowSettings();
    void ShowUsers();
    void ShowReindex();
    void ShowArchiveSave();
    void ShowArchiveRestore();
    void ShowAbout();
    void ShowCalculator();
    void ShowOwnCard();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusPanel();
    // The active child window's action for a document command, or nullptr.
    QAction *activeDocumentCommand(kv::docs::DocumentCommand command) const;
    void updateFileMenu();
    void updateWindowMenu();
    void openReport(uint32_t recNo, const QString &caption);
    // The picture of a report item: the one chosen for its definition.
    QIcon reportPicture(const QString &stored) const;
    void openReferenceSection(uint32_t recNo, const QString &caption);
    void arrange(Qt::Orientation orientation);
    void writeBackOnClose();

    kv::storage::TDMform &dm_;
    std::unique_ptr<kv::lang::WorkstationSession> session_;
    std::unique_ptr<ShellDocsHost> docsHost_;
    ShellListener listener_;
    TFormPicture *pictures_;
    QMdiArea *mdi_;
    TWindowTabs *tabs_;
    QFrame *colorPanel_;
    QProgressBar *gauge_;
    QMenu *mFile_, *mDocs_, *mRefs_, *mService_, *mWindows_, *mHelp_;
    ReportMenu *mReports_;
    QList<QAction *> referenceActions_;
    QAction *actPassword_ = nullptr, *actPayments_ = nullptr, *actCloseAll_ = nullptr;
    // The "Файл" menu's document items and the commands they stand for.
    std::vector<std::pair<QAction *, kv::docs::DocumentCommand>> documentActions_;
    QToolButton *ownOrgButton_;
    QLabel *labelOrg_, *labelComp_, *labelUser_;
    CurrentUser user_;
    int orgSelf_ = 0;
    QString orgKey_;
    QString lastDoc_;
    bool protection_ = false;
    bool closing_ = false;
};

} // namespace kv::app
