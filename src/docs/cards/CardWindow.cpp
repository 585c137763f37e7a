/*
 * Provides what every card window shares: a unique child name with registration at the host,
 * closing and printing through the host, and moving values between line edits and a table record.
 * Field work is driven by FieldBinding lists, and each control is found by its object name at
 * every call, so each binding's control must exist in the card. setDigitText masks digit fields
 * and installs the card as event filter on each such edit once, marked by a dynamic property.
 * eventFilter then puts the caret at the start of an empty edit after a click, and Escape closes
 * the card without storing.
 */
#include "CardWindow.h"

#include "DigitMask.h"
#include "DocsHost.h"
#include "EnterMovesFocus.h"
#include "MessageDialogs.h"
#include "TDMform.h"
#include "Table.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kv::docs {

namespace {
const char *const kCaretProperty = "kvCaretToStart";
}

CardWindow::CardWindow(DocsHost &host, QWidget *parent)
    : QWidget(parent)
    , host_(host)
{
    // The helper gets saveCard as its save action, so the subclass decides how the card is stored.
    new kv::common::EnterMovesFocus(this, [this] { saveCard(); });
}

kv::storage::TDMform &CardWindow::dm() const
{
    return host_.dataModule();
}

QString CardWindow::UniqueChildName(DocsHost &host, const QString &base)
{
    if (!host.findChild(base))
        return base;
    // There is no upper bound: the first free suffix is taken, e.g. with "base" and "base_2" open
    // the result is "base_3".
    for (int n = 2;; ++n) {
        const QString name = base + QLatin1Char('_') + QString::number(n);
        if (!host.findChild(name))
            return name;
    }
}

void CardWindow::registerChild(const QString &baseName, kv::storage::DocKind kind, const QString &key)
{
    setObjectName(UniqueChildName(host_, baseName));
    host_.windows().add(this, {WindowRole::Card, kind, 0, key});
}

void CardWindow::closeCard()
{
    // A card shown as a child of the host is closed through the host; a card without a parent
    // widget closes itself.
    if (parentWidget())
        host_.closeChild(this);
    else
        close();
}

void CardWindow::printCard(QWidget *anchor, uint32_t recNo, kv::storage::DocKind kind, const QString &notStored)
{
    const kv::storage::DocKindInfo &info = kv::storage::docKindInfo(kind);
    // Record 0 means the card was never stored, so there is nothing to print; the warning text
    // comes from the caller.
    if (recNo == 0) {
        kv::common::ShowWarning(anchor, notStored);
        return;
    }
    // A FindOt result of 0 or less is taken as the report not being there.
    if (host_.dataModule().FindOt(info.printKey) <= 0) {
        kv::common::ShowError(anchor, QStringLiteral("Не нахожу отчет \"%1\"").arg(info.cardPrintCaption));
        return;
    }
    host_.printRecord(kind, recNo);
}

QLineEdit *CardWindow::lineEdit(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name));
}

void CardWindow::clearFields(std::span<const FieldBinding> fields)
{
    for (const FieldBinding &b : fields) {
        QLineEdit *edit = lineEdit(b.control);
        if (b.digits > 0)
            setDigitText(edit, b.digits, QString());
        else
            edit->clear();
    }
}

void CardWindow::loadFields(const kv::dbf::Table &table, std::span<const FieldBinding> fields)
{
    for (const FieldBinding &b : fields) {
        QLineEdit *edit = lineEdit(b.control);
        const QString value = table.text(QLatin1String(b.field));
        if (b.digits > 0)
            setDigitText(edit, b.digits, value);
        else
            edit->setText(value);
        // Puts the caret at the start so a long value shows its beginning.
        edit->setCursorPosition(0);
    }
}

void CardWindow::limitFields(const kv::dbf::Table &table, std::span<const FieldBinding> fields)
{
    for (const FieldBinding &b : fields) {
        const int width = table.fieldWidth(QLatin1String(b.field));
        QLineEdit *edit = lineEdit(b.control);
        // Masked edits keep the length of their mask; only edits without a mask get the field
        // width, e.g. a width of 40 on a name allows 40 characters.
        if (width > 0 && edit->inputMask().isEmpty())
            edit->setMaxLength(width);
    }
}

void CardWindow::storeFields(kv::dbf::Table &table, std::span<const FieldBinding> fields) const
{
    for (const FieldBinding &b : fields) {
        const QString text = lineEdit(b.control)->text();
        table.setText(QLatin1String(b.field), b.trimmed ? text.trimmed() : text);
    }
}

void CardWindow::setDigitText(QLineEdit *edit, int digits, const QString &value)
{
    // With 9 positions, " 044525225 " fits and is shown trimmed under the mask, while "04-452"
    // does not and is shown as stored, so no character is dropped.
    const bool fits = FitsDigitMask(value, digits);
    edit->setInputMask(fits ? DigitInputMask(digits) : QString());
    edit->setText(fits ? value.trimmed() : value);
    // Called on every set; the property check inside installs the filter only once per edit.
    caretToStartWhenEmpty(edit);
}

void CardWindow::caretToStartWhenEmpty(QLineEdit *edit)
{
    // The property marks an edit that is already filtered, so repeated loads do not install the
    // filter again.
    if (edit->property(kCaretProperty).toBool())
        return;
    edit->setProperty(kCaretProperty, true);
    edit->installEventFilter(this);
}

bool CardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only caretToStartWhenEmpty sets this property, and only on line edits, which is what the
    // cast below relies on.
    if (event->type() == QEvent::MouseButtonRelease && watched->property(kCaretProperty).toBool()) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (edit->text().isEmpty())
            edit->setCursorPosition(0);
    }
    // The event is never consumed here, so the click still reaches the edit.
    return QWidget::eventFilter(watched, event);
}

void CardWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes without storing and is accepted so it goes no further up.
    if (event->key() == Qt::Key_Escape) {
        closeCard();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::docs
