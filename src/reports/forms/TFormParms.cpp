/*
 * Builds one row per InfoParm: a label, a control chosen by list and type, and, for dates, a red
 * message label. controls_ and dateMessages_ stay parallel to the parameters by index. Date boxes
 * are checked as they lose focus, through the event filter, which pulls focus back to a bad date
 * unless the dialog is leaving on Escape. Enter moves between controls and Ctrl+Enter accepts.
 * collect writes every control back into its parameter's INIT, and Execute calls it after the
 * dialog closes.
 */
#include "TFormParms.h"

#include "DefinitionCodec.h"

#include "DateParse.h"

#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::reports {

using namespace kv::common;

namespace {

// Every piece a ";" ends, at most 250 characters each.
QStringList choicesOf(const QString &list)
{
    // For example, "a;b;c" gives a and b, because the unterminated tail is dropped; "a;b;" also
    // gives a and b.
    QStringList out;
    const QStringList parts = list.split(QLatin1Char(';'));
    for (int i = 0; i + 1 < parts.size(); ++i)
        out << parts[i].left(250);
    return out;
}

} // namespace

TFormParms::TFormParms(std::vector<InfoParm> &parms, const QString &reportTitle, QWidget *parent)
    : QDialog(parent)
    , parms_(parms)
{
    setObjectName(QStringLiteral("FormParms"));
    setWindowTitle(QStringLiteral("Параметры отчета \"") + reportTitle + QLatin1Char('"'));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    // The width of one X is the unit for sizing boxes by character count.
    const int x = QFontMetrics(font()).horizontalAdvance(QLatin1Char('X'));
    for (size_t i = 0; i < parms_.size(); ++i) {
        const InfoParm &p = parms_[i];
        const QString type = DefinitionCodec::parmType(p.type);
        auto *label = new QLabel(p.msg.isEmpty() ? p.name : p.msg, this);
        grid->addWidget(label, int(i), 0);
        QWidget *control = nullptr;
        QLabel *message = nullptr;
        if (!p.list.isEmpty()) {
            auto *combo = new QComboBox(this);
            const QStringList choices = choicesOf(p.list);
            combo->addItems(choices);
            int longest = 0;
            for (const QString &c : choices)
                longest = std::max(longest, int(c.size()));
            // The list is wide enough for the longest choice plus two characters, and at least 145
            // pixels.
            combo->setMinimumWidth(std::max(145, x * (longest + 2)));
            if (type == QLatin1String("N")) {
                // For numeric lists INIT holds an index: "2" selects the third choice, and a
                // negative or unreadable number selects the first.
                combo->setCurrentIndex(std::max(0, p.init.trimmed().toInt()));
            } else {
                combo->setEditable(true);
                combo->setCurrentText(p.init);
            }
            control = combo;
        } else if (type == QLatin1String("D")) {
            auto *edit = new QLineEdit(this);
            edit->setInputMask(QStringLiteral("99.99.9999;_"));
            // An empty INIT starts the box at today.
            const QDate d = p.init.trimmed().isEmpty() ? QDate::currentDate() : ParseDateLenient(p.init);
            edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
            // Only date boxes are watched, and only they get a message label.
            edit->installEventFilter(this);
            message = new QLabel(this);
            message->setStyleSheet(QStringLiteral("color: red"));
            grid->addWidget(message, int(i), 2);
            control = edit;
        } else {
            auto *edit = new QLineEdit(this);
            // Digits, blanks and one decimal point or comma, as the number
            // mask of the stored parameters allows.
            if (type == QLatin1String("N"))
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[-+]?[0-9 ]{0,%1}([.,][0-9]{0,%2})?")
                                           .arg(std::max(p.len, 1))
                                           .arg(std::max(p.dec, 0))),
                    edit));
            // Text boxes for more than 10 characters widen to their length, up to 50 characters.
            if (type == QLatin1String("C") && p.len > 10)
                edit->setMinimumWidth(std::min(p.len, 50) * x);
            edit->setText(p.init);
            control = edit;
        }
        control->setObjectName(QStringLiteral("Parm%1").arg(i));
        grid->addWidget(control, int(i), 1);
        // Non-date rows push a null message, so both vectors keep the parameter index.
        controls_.push_back(control);
        dateMessages_.push_back(message);
    }
    auto *ok = new QPushButton(QStringLiteral("Продолжить"), this);
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Without auto-default, Enter in a box presses no button; keyPressEvent handles Enter instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormParms::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < controls_.size(); ++i) {
            // Only the date box that lost focus is checked; other rows have a null message and are
            // skipped.
            if (controls_[i] != watched || !dateMessages_[i])
                continue;
            auto *edit = static_cast<QLineEdit *>(controls_[i]);
            const bool bad = !IsValidDateText(edit->text());
            dateMessages_[i]->setText(bad ? QStringLiteral("Дата задана неверно !!!") : QString());
            if (bad && isVisible() && !property("escaping").toBool())
                QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormParms::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        accept();
        return;
    }
    if (enter) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        setProperty("escaping", true);
    QDialog::keyPressEvent(event);
}

void TFormParms::collect()
{
    for (size_t i = 0; i < parms_.size(); ++i) {
        InfoParm &p = parms_[i];
        if (auto *combo = qobject_cast<QComboBox *>(controls_[i]))
            p.init = combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
        else if (auto *edit = qobject_cast<QLineEdit *>(controls_[i]))
            p.init = edit->text();
    }
}

bool TFormParms::Execute()
{
    const bool ok = exec() == QDialog::Accepted;
    // The controls are collected even on cancel, so the caller's INITs always show what the
    // controls held.
    collect();
    return ok;
}

} // namespace kv::reports
