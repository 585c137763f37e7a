/*
 * An editable size box that turns whatever is typed or chosen into a valid point size and emits it
 * as sizeChosen. Enter, choosing from the list and leaving the box all go through apply, which
 * first normalises the shown text.
 */
#include "FontSizeBox.h"

#include <QLineEdit>

namespace kv::reports {

FontSizeBox::FontSizeBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("FontSize"));
    setEditable(true);
    // Typed sizes are not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        addItem(QString::number(s));
    connect(lineEdit(), &QLineEdit::returnPressed, this, &FontSizeBox::apply);
    connect(this, &QComboBox::activated, this, &FontSizeBox::apply);
}

double FontSizeBox::parseSize(const QString &text)
{
    bool ok = false;
    // A comma counts as the decimal point, so "10,5" gives 10.5. Text, zero, negatives and sizes
    // over 1638 all give 10.
    const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v > 0 && v <= 1638 ? v : 10;
}

void FontSizeBox::showSize(double points)
{
    // Signals are blocked so that showing a size set from outside is not reported as an edit.
    const QSignalBlocker block(this);
    setEditText(QString::number(points));
}

void FontSizeBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    apply();
}

void FontSizeBox::apply()
{
    const double size = parseSize(currentText());
    // The box then shows the parsed value, so "abc" becomes "10". Pressing Enter and then leaving
    // the box applies and emits twice.
    showSize(size);
    emit sizeChosen(size);
}

} // namespace kv::reports
