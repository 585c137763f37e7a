/*
 * Edits the parameters of a report definition in place: the vector is held by reference, so each
 * edit lands directly in the caller's data. The EntryListPage base drives the list through
 * appendEntry, removeAt, moveAt and showEntry. showEntry fills the controls with loading_ set, and
 * each control's edit signal writes back into the current parameter and then emits edited(). A
 * label under the form shows the "help" text of the control that has focus.
 */
#include "ParmListPage.h"

#include "DefinitionCodec.h"
#include "EntryNaming.h"
#include "NumberParse.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv::reports {

using kv::common::DigitsToInt;

namespace {
// Type codes in the same order as the combo box items, so a combo index maps to a code and a code
// back to an index.
const char *const kTypes[] = {"N", "C", "D", "L"};
}

ParmListPage::ParmListPage(std::vector<InfoParm> &parms, QWidget *parent)
    : EntryListPage(QStringLiteral("PageParm"), parent)
    , parms_(parms)
{
    // Each line edit carries its explanation in a dynamic "help" property, which the focus handler
    // below reads.
    const auto edit = [this](const QString &name, const QString &help) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("PageParm") + name);
        e->setProperty("help", help);
        return e;
    };
    name_ = edit(QStringLiteral("Name"),
        QStringLiteral("Имя переменной, под которым значение параметра доступно в "
                       "алгоритмах и формулах отчета."));
    msg_ = edit(QStringLiteral("Msg"),
        QStringLiteral("Текст, который видит пользователь в окне параметров. Пустой "
                       "комментарий заменяется названием."));
    len_ = edit(QStringLiteral("Len"), QStringLiteral("Длина поля ввода в символах."));
    dec_ = edit(QStringLiteral("Dec"), QStringLiteral("Число знаков после точки для цифрового параметра."));
    list_ = edit(QStringLiteral("List"),
        QStringLiteral("Варианты выбора, каждый с \";\" в конце. Для цифрового "
                       "параметра значением будет номер варианта, считая с 0, для "
                       "символьного - сам текст."));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("PageParmType"));
    type_->addItems({QStringLiteral("Цифровой"), QStringLiteral("Символьный"), QStringLiteral("Дата"),
        QStringLiteral("Логический")});
    type_->setProperty("help", QStringLiteral("Тип значения: число, текст, дата или логическое значение."));
    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("PageParmHelp"));
    help_->setWordWrap(true);
    help_->setFrameShape(QFrame::StyledPanel);
    help_->setMinimumHeight(60);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название"), name_);
    form->addRow(QStringLiteral("Комментарий"), msg_);
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(type_, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Длина"), this));
    sizes->addWidget(len_, 1);
    sizes->addWidget(new QLabel(QStringLiteral("точность"), this));
    sizes->addWidget(dec_, 1);
    form->addRow(QStringLiteral("Тип"), sizes);
    form->addRow(QStringLiteral("Список"), list_);
    detail()->addLayout(form);
    detail()->addWidget(help_);
    detail()->addStretch();

    // Listens to focus changes in the whole application. Only widgets whose parent widget is this
    // page and that carry a "help" property replace the text, so moving focus anywhere else leaves
    // the last help text shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->parentWidget() == this && now->property("help").isValid())
            help_->setText(now->property("help").toString());
    });
    // Wraps a change so that it is skipped while showEntry fills the controls or when no parameter
    // is selected. Otherwise the change is applied to the current parameter and edited() is
    // emitted.
    const auto onParm = [this](auto change) {
        return [this, change](auto &&...args) {
            InfoParm *p = parm();
            if (loading_ || !p)
                return;
            change(*p, args...);
            emit edited();
        };
    };
    // The name is also pushed to the list entry through renameCurrent, so the list text follows
    // each keystroke.
    connect(name_, &QLineEdit::textEdited, this, onParm([this](InfoParm &p, const QString &t) {
        p.name = t;
        renameCurrent(t);
    }));
    connect(msg_, &QLineEdit::textEdited, this, onParm([](InfoParm &p, const QString &t) { p.msg = t; }));
    // Length and precision are stored as the integers DigitsToInt parses from the text as it is
    // typed.
    connect(len_, &QLineEdit::textEdited, this, onParm([](InfoParm &p, const QString &t) { p.len = DigitsToInt(t); }));
    connect(dec_, &QLineEdit::textEdited, this, onParm([](InfoParm &p, const QString &t) { p.dec = DigitsToInt(t); }));
    // On leaving the field, its text is replaced by the number it parses to, so the field shows
    // exactly the value already stored.
    for (QLineEdit *e : {len_, dec_})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(QString::number(DigitsToInt(e->text()))); });
    connect(list_, &QLineEdit::textEdited, this, onParm([](InfoParm &p, const QString &t) { p.list = t; }));
    // The clamp keeps the lookup inside the four codes whatever index the combo box reports.
    connect(type_, &QComboBox::activated, this,
        onParm([](InfoParm &p, int index) { p.type = QString::fromLatin1(kTypes[std::clamp(index, 0, 3)]); }));
    reload();
}

QString ParmListPage::helpText() const
{
    return help_->text();
}

// Null when nothing is selected or the selection lies outside the vector.
InfoParm *ParmListPage::parm()
{
    const int i = current();
    return i >= 0 && i < int(parms_.size()) ? &parms_[size_t(i)] : nullptr;
}

// The new entry comes from EntryNaming::newParm, which is given the existing parameters. Its
// position is returned so the base class can select it.
int ParmListPage::appendEntry()
{
    parms_.push_back(EntryNaming::newParm(parms_));
    return int(parms_.size()) - 1;
}

int ParmListPage::removeAt(int index)
{
    return removeEntry(parms_, index);
}

int ParmListPage::moveAt(int index, int delta)
{
    return kv::reports::moveEntry(parms_, index, delta);
}

// Without a valid index the controls show a default-constructed InfoParm and are all disabled.
void ParmListPage::showEntry(int index)
{
    loading_ = true;
    const InfoParm *p = index >= 0 && index < int(parms_.size()) ? &parms_[size_t(index)] : nullptr;
    const InfoParm empty;
    const InfoParm &c = p ? *p : empty;
    name_->setText(c.name);
    msg_->setText(c.msg);
    len_->setText(QString::number(c.len));
    dec_->setText(QString::number(c.dec));
    list_->setText(c.list);
    // The stored type is passed through DefinitionCodec::parmType before matching. A code that
    // matches none of the four leaves t at -1, which clears the combo selection.
    const QString type = DefinitionCodec::parmType(c.type);
    int t = -1;
    for (int i = 0; i < 4; ++i)
        if (type == QLatin1String(kTypes[i]))
            t = i;
    type_->setCurrentIndex(t);
    for (QWidget *w : {static_cast<QWidget *>(name_), static_cast<QWidget *>(msg_), static_cast<QWidget *>(len_),
             static_cast<QWidget *>(dec_), static_cast<QWidget *>(list_), static_cast<QWidget *>(type_)})
        w->setEnabled(p != nullptr);
    loading_ = false;
}

} // namespace kv::reports
