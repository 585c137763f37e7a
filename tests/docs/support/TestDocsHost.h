#pragma once
// A main window for the tests of documents and reference books: a real
// QMdiArea holding the child windows, and a record of what the windows
// asked of the other parts (cards, choosers, search, printing), so that a
// test can see the call and play the other part's answer.
#include "DocsHost.h"
#include "TDMform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

namespace kvtest {

struct HostCall {
    QString what; // "chooser", "card", "find", "found", "printForms", "print", "document"
    QString kind;
    int ownOrg = 0;
    uint32_t recNo = 0;
    QList<uint32_t> recNos; // the records handed to the export
    QString mode, currentValue;
    // A chooser's caller and the handler its pick goes to; the journal a
    // search serves.
    QWidget *window = nullptr;
    kv::docs::PickHandler onPick;

    // The mode as the calls are read in the tests: "n" new, "c" copy, "k" change.
    static QString modeText(kv::docs::CardMode mode)
    {
        using kv::docs::CardMode;
        return mode == CardMode::New ? QStringLiteral("n")
            : mode == CardMode::Copy ? QStringLiteral("c")
                                     : QStringLiteral("k");
    }
    static HostCall of(const QString &what, kv::storage::DocKind kind, int ownOrg = 0, uint32_t recNo = 0)
    {
        return of(what, kv::storage::docKindKey(kind), ownOrg, recNo);
    }
    static HostCall of(const QString &what, const QString &kind, int ownOrg = 0, uint32_t recNo = 0)
    {
        HostCall c;
        c.what = what;
        c.kind = kind;
        c.ownOrg = ownOrg;
        c.recNo = recNo;
        return c;
    }
};

class TestDocsHost : public kv::docs::DocsHost {
public:
    explicit TestDocsHost(kv::storage::TDMform &dm)
        : dm_(dm)
    {
        area.resize(1200, 800);
    }

    kv::storage::TDMform &dataModule() override { return dm_; }
    int userNumber() const override { return user; }

    void showChild(QWidget *child) override
    {
        QMdiSubWindow *w = area.addSubWindow(child);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        area.setActiveSubWindow(w);
    }
    QWidget *findChild(const QString &name) const override
    {
        for (QMdiSubWindow *w : area.subWindowList())
            if (w->widget() && w->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w->widget();
        return nullptr;
    }
    kv::docs::WindowRegistry &windows() override { return registry; }
    void activateChild(QWidget *child) override
    {
        for (QMdiSubWindow *w : area.subWindowList())
            if (w->widget() == child)
                area.setActiveSubWindow(w);
    }
    void closeChild(QWidget *child) override
    {
        for (QMdiSubWindow *w : area.subWindowList())
            if (w->widget() == child)
                w->close();
    }
    void setHelpTopic(int topic) override { helpTopic = topic; }

    int ownOrganisation() const override { return ownOrg; }
    void setOwnOrganisation(int code) override { ownOrg = code; }
    void ownOrganisationChanged() override { ++ownChanged; }

    void openChooser(
        kv::storage::DocKind kind, const QString &currentValue, QWidget *caller, kv::docs::PickHandler onPick) override
    {
        HostCall c = HostCall::of(QStringLiteral("chooser"), kind);
        c.currentValue = currentValue;
        c.window = caller;
        c.onPick = std::move(onPick);
        calls.push_back(c);
        if (onChooser)
            onChooser(calls.back());
    }
    void openCard(kv::storage::DocKind kind, int org, uint32_t recNo, kv::docs::CardMode mode) override
    {
        HostCall c = HostCall::of(QStringLiteral("card"), kind, org, recNo);
        c.mode = HostCall::modeText(mode);
        calls.push_back(c);
        if (onCard)
            onCard(calls.back());
    }
    void openFind(kv::storage::DocKind kind, QWidget *journal) override
    {
        HostCall c = HostCall::of(QStringLiteral("find"), kind);
        c.window = journal;
        calls.push_back(c);
    }
    void showFoundRecord(QWidget *journal, uint32_t recNo) override
    {
        activateChild(journal);
        HostCall c = HostCall::of(QStringLiteral("found"), QString(), 0, recNo);
        c.window = journal;
        calls.push_back(c);
    }
    void openPrintForms(kv::storage::DocKind kind, uint32_t recNo) override
    {
        calls.push_back(HostCall::of(QStringLiteral("printForms"), kind, 0, recNo));
    }
    void openDocument(const QString &title, const QString &path) override
    {
        HostCall c = HostCall::of(QStringLiteral("document"), QString());
        c.mode = title;
        c.currentValue = path;
        calls.push_back(c);
    }
    bool printRecord(kv::storage::DocKind kind, uint32_t recNo) override
    {
        calls.push_back(HostCall::of(QStringLiteral("print"), kind, 0, recNo));
        return printResult;
    }

    void exportToBank(int org, const QList<uint32_t> &recNos) override
    {
        HostCall c = HostCall::of(QStringLiteral("export"), QStringLiteral("PP"), org);
        c.recNos = recNos;
        calls.push_back(c);
    }

    QMdiArea area;
    kv::docs::WindowRegistry registry;
    int user = 1;
    int ownOrg = 0;
    int helpTopic = 0;
    int ownChanged = 0;
    bool printResult = false;
    std::vector<HostCall> calls;
    // Let a test open the real window of another part in answer to a call.
    std::function<void(const HostCall &)> onChooser, onCard;

private:
    kv::storage::TDMform &dm_;
};

} // namespace kvtest
