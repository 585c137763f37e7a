#pragma once
// What the windows of documents and reference books need from the main
// window: the data module, the current user, the child-window area, and
// the windows of the other parts (journals, cards, the order editor, the
// search, printing) opened by kind so that no part links to another's
// windows. The main window implements it; tests use a small host of
// their own.
//
// A child window is found again by the key it registered under in the
// host's window registry.
#include "CardMode.h"
#include "DocKind.h"
#include "WindowRegistry.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

using kv::storage::DocKind;

// What a chooser hands back: the picked record's code (0 for a budget code,
// which has none) and the text the caller shows for it.
struct ChooserPick {
    int code = 0;
    QString text;
};
using PickHandler = std::function<void(const ChooserPick &)>;

class DocsHost {
public:
    virtual ~DocsHost() = default;

    virtual kv::storage::TDMform &dataModule() = 0;
    // Number (USERS.ID) of the logged-in user; 0 when nobody logged in.
    virtual int userNumber() const = 0;

    // ------------------------------------------------ child windows
    // Shows a new child window in the main window's area, with its tab.
    virtual void showChild(QWidget *child) = 0;
    // The open child window whose object name equals `name` without regard
    // to case, or nullptr.
    virtual QWidget *findChild(const QString &name) const = 0;
    // What the child windows are known by.
    virtual WindowRegistry &windows() = 0;
    // Brings a child window to the front (restoring it when minimised).
    virtual void activateChild(QWidget *child) = 0;
    // Closes a child window and removes its tab.
    virtual void closeChild(QWidget *child) = 0;
    virtual void setHelpTopic(int topic) = 0;

    // ------------------------------------------------ own organisation
    virtual int ownOrganisation() const = 0;
    // The own-organisation chooser picked this organisation.
    virtual void setOwnOrganisation(int code) = 0;
    // The own organisation's card was stored: names and buttons anew.
    virtual void ownOrganisationChanged() = 0;

    // ------------------------------------------------ windows of the other parts
    // The journal of a reference book as a chooser for the
    // window `caller`, positioned on currentValue. A pick goes to onPick,
    // then the caller comes to the front and the chooser closes; once the
    // caller has closed, a pick does nothing.
    virtual void openChooser(DocKind kind, const QString &currentValue, QWidget *caller, PickHandler onPick) = 0;
    // The card or editor of a kind on a record.
    virtual void openCard(DocKind kind, int ownOrg, uint32_t recNo, CardMode mode) = 0;
    // The document search for a kind, moving the journal `journal` to the
    // document chosen there.
    virtual void openFind(DocKind kind, QWidget *journal) = 0;
    // The search found a document: the journal it serves (as given to
    // openFind) comes to the front on that record.
    virtual void showFoundRecord(QWidget *journal, uint32_t recNo) = 0;
    // The printable-forms chooser for a kind and record.
    virtual void openPrintForms(DocKind kind, uint32_t recNo) = 0;

    // A document file in the document window, titled; what is edited there
    // is written back into the same file when the window closes.
    virtual void openDocument(const QString &title, const QString &path) = 0;

    // ------------------------------------------------ printing
    // Prints one record of a kind with the printable form of its key; when there is none, shows "Не нахожу
    // отчет" with the kind's caption and gives false.
    virtual bool printRecord(DocKind kind, uint32_t recNo) = 0;

    // ------------------------------------------------ exchange with the bank
    // Orders of the own organisation to the bank's file: the records, or
    // (none given) those of a period the user gives; a statement of the
    // bank read back. Hosts without the exchange leave them undone.
    virtual void exportToBank(int ownOrg, const QList<uint32_t> &recNos) { (void)ownOrg, (void)recNos; }
    virtual void importStatement(int ownOrg) { (void)ownOrg; }
};

} // namespace kv::docs
