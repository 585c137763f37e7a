#pragma once
// What the card windows share: their place among the main window's
// children (a unique object name, the key), the keys of a card (Esc
// closes without storing, Ctrl+Enter saves, Enter moves to the next
// control), and moving field values between controls and a record.
#include "CardMode.h"
#include "DocKind.h"

#include <QString>
#include <QWidget>
#include <span>

class QLineEdit;

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class DocsHost;

// A line edit of a card and the field it shows.
struct FieldBinding {
    const char *control;
    const char *field;
    int digits = 0; // above 0: an input mask of that many digit positions
    bool trimmed = false; // stored without blanks at both ends
};

class CardWindow : public QWidget {
    Q_OBJECT
public:
    explicit CardWindow(DocsHost &host, QWidget *parent = nullptr);

    DocsHost &host() const { return host_; }
    kv::storage::TDMform &dm() const;

    // The base name when no open child has it, else the base name with
    // "_2", "_3" and so on: a chooser finds the card that asked it by name,
    // and several cards of a kind may be open at once.
    static QString UniqueChildName(DocsHost &host, const QString &base);

protected:
    // Stores the card (Ctrl+Enter and the save button).
    virtual void saveCard() = 0;
    // Closes the card without storing.
    void closeCard();
    // Prints the stored card `recNo` with the printable form of its kind;
    // a card not stored yet has nothing to print (`notStored` says so), a
    // missing form is reported by the kind's card caption.
    void printCard(QWidget *anchor, uint32_t recNo, kv::storage::DocKind kind, const QString &notStored);
    // Sets the object name (made unique) and registers the card of a kind
    // under its record's key.
    void registerChild(const QString &baseName, kv::storage::DocKind kind, const QString &key);

    QLineEdit *lineEdit(const char *name) const;
    void clearFields(std::span<const FieldBinding> fields);
    // Shows the record's values; a digit field whose stored value would
    // lose characters under the mask is shown without it.
    void loadFields(const kv::dbf::Table &table, std::span<const FieldBinding> fields);
    // Limits the typing in each control to its field's width.
    void limitFields(const kv::dbf::Table &table, std::span<const FieldBinding> fields);
    // Writes the controls into the current record (which must be in edit).
    void storeFields(kv::dbf::Table &table, std::span<const FieldBinding> fields) const;
    // Shows a value under a digit mask, or without it when it does not fit.
    void setDigitText(QLineEdit *edit, int digits, const QString &value);
    // A click into the empty field puts the caret at its start.
    void caretToStartWhenEmpty(QLineEdit *edit);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DocsHost &host_;
};

} // namespace kv::docs
