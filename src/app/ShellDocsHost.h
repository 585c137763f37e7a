#pragma once
// The main window as seen by the windows of documents and reference
// books: child windows go into its area, picks of the own organisation
// reach it, and requests for another part's window are routed to that
// part's entry point.
#include "DocsHost.h"

namespace kv::app {

class TForm1;

class ShellDocsHost : public kv::docs::DocsHost {
public:
    explicit ShellDocsHost(TForm1 &main)
        : main_(main)
    {
    }

    kv::storage::TDMform &dataModule() override;
    int userNumber() const override;

    void showChild(QWidget *child) override;
    QWidget *findChild(const QString &name) const override;
    kv::docs::WindowRegistry &windows() override { return windows_; }
    void activateChild(QWidget *child) override;
    void closeChild(QWidget *child) override;
    void setHelpTopic(int topic) override { helpTopic_ = topic; }
    int helpTopic() const { return helpTopic_; }

    int ownOrganisation() const override;
    void setOwnOrganisation(int code) override;
    void ownOrganisationChanged() override;

    void openChooser(
        kv::docs::DocKind kind, const QString &currentValue, QWidget *caller, kv::docs::PickHandler onPick) override;
    void openCard(kv::docs::DocKind kind, int ownOrg, uint32_t recNo, kv::docs::CardMode mode) override;
    void openFind(kv::docs::DocKind kind, QWidget *journal) override;
    void showFoundRecord(QWidget *journal, uint32_t recNo) override;
    void openPrintForms(kv::docs::DocKind kind, uint32_t recNo) override;
    void openDocument(const QString &title, const QString &path) override;
    bool printRecord(kv::docs::DocKind kind, uint32_t recNo) override;
    void exportToBank(int ownOrg, const QList<uint32_t> &recNos) override;
    void importStatement(int ownOrg) override;

private:
    TForm1 &main_;
    int helpTopic_ = 0;
    kv::docs::WindowRegistry windows_;
};

} // namespace kv::app
