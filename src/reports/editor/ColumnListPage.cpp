/*
 * An entry-list page that edits a vector of InfoColumn owned by the caller. It works in one of two
 * modes: the output fields (object name "PageRec", with grouping, alignment, sum and object
 * controls) or the other fields ("PageSum", with an Excel sheet and cell). Controls exist only in
 * their mode, so the others stay null, and the code tests them, or sort_, which is made together
 * with them, before use. showEntry copies the selected field into the controls with loading_ set.
 * Each user change goes through onField into the selected field and emits edited.
 */
#include "ColumnListPage.h"

#include "AlgorithmEditor.h"
#include "EntryNaming.h"
#include "FieldTypeChoice.h"
#include "NumberParse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kv::reports {

using kv::common::DigitsToInt;

namespace {

// A formula as the editor shows it: the stored text starts with the line
// break that followed the block's opening tag.
QString shownFormula(const QString &stored)
{
    QString s = stored;
    // Only one leading CRLF is dropped; a text without it is shown as stored.
    if (s.startsWith(QLatin1String("\r\n")))
        s.remove(0, 2);
    return s;
}

} // namespace

ColumnListPage::ColumnListPage(std::vector<InfoColumn> &fields, bool outputFields, const QString &kind, QWidget *parent)
    : EntryListPage(outputFields ? QStringLiteral("PageRec") : QStringLiteral("PageSum"), parent)
    , fields_(fields)
    , outputs_(outputFields)
    , kind_(kind)
{
    // Each control's object name is the page name plus its role, such as "PageRecName" or
    // "PageSumFormula", so the same role differs between the two modes.
    const QString prefix = objectName();
    const auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(prefix + name);
        return e;
    };
    const auto combo = [&](const QString &name, const QStringList &items) {
        auto *c = new QComboBox(this);
        c->setObjectName(prefix + name);
        c->addItems(items);
        return c;
    };
    const auto check = [&](const QString &name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(prefix + name);
        return c;
    };

    auto *form = new QFormLayout;
    name_ = edit(QStringLiteral("Name"));
    form->addRow(QStringLiteral("Название"), name_);
    if (outputs_) {
        group_ = edit(QStringLiteral("Group"));
        form->addRow(QStringLiteral("Группа"), group_);
    }
    type_ = combo(QStringLiteral("Type"), FieldTypeChoice::captions(outputs_));
    len_ = edit(QStringLiteral("Len"));
    dec_ = edit(QStringLiteral("Dec"));
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(type_, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Длина"), this));
    sizes->addWidget(len_, 1);
    sizes->addWidget(new QLabel(QStringLiteral("точность"), this));
    sizes->addWidget(dec_, 1);
    form->addRow(QStringLiteral("Тип"), sizes);
    // The list starts empty; fillFormats refills it from the type of each field that is shown.
    format_ = combo(QStringLiteral("Format"), {});
    form->addRow(QStringLiteral("Формат "), format_);
    // The caption of item 1 changes with the field's type in showNumberBox.
    output_ = combo(QStringLiteral("Output"), {QStringLiteral("Результат расчета"), QStringLiteral("Таблицу номер")});
    number_ = edit(QStringLiteral("Number"));
    auto *out = new QHBoxLayout;
    out->addWidget(output_, 2);
    out->addWidget(number_, 1);
    form->addRow(QStringLiteral("Выводить"), out);
    if (outputs_) {
        sort_ = check(QStringLiteral("Sort"), QStringLiteral("Предлагать для сортировки"));
        keyGroup_ = check(QStringLiteral("KeyGroup"), QStringLiteral("Группировать"));
        keyItog_ = check(QStringLiteral("KeyItog"), QStringLiteral("Подбивать итоги"));
        auto *keys = new QHBoxLayout;
        keys->addWidget(sort_);
        keys->addWidget(keyGroup_);
        keys->addWidget(keyItog_);
        form->addRow(keys);
        align_ = combo(QStringLiteral("Align"),
            {QStringLiteral("Влево"), QStringLiteral("По центру"), QStringLiteral("Вправо"),
                QStringLiteral("В соответствии с типом")});
        valign_ = combo(
            QStringLiteral("VAlign"), {QStringLiteral("Вверх"), QStringLiteral("По центру"), QStringLiteral("Вниз")});
        auto *aligns = new QHBoxLayout;
        aligns->addWidget(new QLabel(QStringLiteral("Горизонтальное"), this));
        aligns->addWidget(align_);
        aligns->addWidget(new QLabel(QStringLiteral("Вертикальное"), this));
        aligns->addWidget(valign_);
        form->addRow(aligns);
        sum_ = check(QStringLiteral("Sum"), QStringLiteral("Суммировать"));
        sumPage_ = check(QStringLiteral("SumPage"), QStringLiteral("Суммировать итого на листе"));
        sumReport_ = check(QStringLiteral("SumReport"), QStringLiteral("Суммировать общий итог"));
        auto *sums = new QHBoxLayout;
        sums->addWidget(sum_);
        sums->addWidget(sumPage_);
        sums->addWidget(sumReport_);
        form->addRow(sums);
        object_ = combo(QStringLiteral("Object"),
            {QStringLiteral("Все"), QStringLiteral("Заголовок"), QStringLiteral("Информация"),
                QStringLiteral("Подвал")});
        form->addRow(QStringLiteral("Объект"), object_);
    } else {
        // In this mode the only sum box is the total sum, stored in the same sum member as in
        // output mode.
        excelList_ = edit(QStringLiteral("ExcelList"));
        excelCell_ = edit(QStringLiteral("ExcelCell"));
        auto *excel = new QGroupBox(QStringLiteral("Вывод в шаблон EXCEL"), this);
        auto *ex = new QHBoxLayout(excel);
        ex->addWidget(new QLabel(QStringLiteral("Лист"), excel));
        ex->addWidget(excelList_);
        ex->addWidget(new QLabel(QStringLiteral("Ячейка"), excel));
        ex->addWidget(excelCell_);
        form->addRow(excel);
        sum_ = check(QStringLiteral("Sum"), QStringLiteral("Суммировать общий итог"));
        form->addRow(sum_);
    }
    detail()->addLayout(form);
    auto *formulaRow = new QHBoxLayout;
    formulaRow->addWidget(new QLabel(QStringLiteral("Алгоритм расчета:"), this), 1);
    auto *checkButton = new QPushButton(QStringLiteral("Проверить"), this);
    checkButton->setObjectName(prefix + QStringLiteral("Check"));
    formulaRow->addWidget(checkButton);
    detail()->addLayout(formulaRow);
    formula_ = new AlgorithmEditor(this);
    formula_->setObjectName(prefix + QStringLiteral("Formula"));
    detail()->addWidget(formula_, 1);
    connect(checkButton, &QPushButton::clicked, this, &ColumnListPage::checkRequested);
    connect(formula_, &AlgorithmEditor::caretMoved, this, &ColumnListPage::caretMoved);

    // Every control writes into the selected field when the user changes it.
    const auto onField = [this](auto change) {
        // Changes made while showEntry fills the controls are skipped, because they would copy the
        // shown values back. A change with no selected field is skipped too. The signal's
        // arguments are passed on to change.
        return [this, change](auto &&...args) {
            InfoColumn *f = field();
            if (loading_ || !f)
                return;
            change(*f, args...);
            emit edited();
        };
    };
    connect(name_, &QLineEdit::textEdited, this, onField([this](InfoColumn &f, const QString &t) {
        f.name = t;
        // The list entry is renamed as well, so the list follows the edit.
        renameCurrent(t);
    }));
    if (group_)
        connect(group_, &QLineEdit::textEdited, this, onField([](InfoColumn &f, const QString &t) { f.group = t; }));
    connect(
        len_, &QLineEdit::textEdited, this, onField([](InfoColumn &f, const QString &t) { f.len = DigitsToInt(t); }));
    connect(
        dec_, &QLineEdit::textEdited, this, onField([](InfoColumn &f, const QString &t) { f.dec = DigitsToInt(t); }));
    // setText does not emit textEdited, so normalising the box's text on leaving it does not write
    // to the field again.
    for (QLineEdit *e : {len_, dec_, number_})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(QString::number(DigitsToInt(e->text()))); });
    // A type choice may change several members at once, so the whole entry is shown again to
    // refresh the formats, the number box and the enabling.
    connect(type_, &QComboBox::activated, this, onField([this](InfoColumn &f, int index) {
        FieldTypeChoice::choose(f, index);
        showEntry(current());
    }));
    connect(format_, &QComboBox::activated, this, onField([](InfoColumn &f, int index) { f.format = index; }));
    connect(output_, &QComboBox::activated, this, onField([this](InfoColumn &f, int index) {
        // Choosing the calculated result clears the number: a rich-insert field keeps it in
        // number, any other field in numberTable.
        if (index == 0) {
            (FieldTypeChoice::isRichInsert(f.type) ? f.number : f.numberTable) = 0;
            number_->setText(QStringLiteral("0"));
        }
        number_->setEnabled(index == 1);
    }));
    connect(number_, &QLineEdit::textEdited, this, onField([](InfoColumn &f, const QString &t) {
        (FieldTypeChoice::isRichInsert(f.type) ? f.number : f.numberTable) = DigitsToInt(t);
    }));
    // Binds a check box to an int member through a pointer to member, storing 1 or 0. The null
    // boxes of the other mode are skipped.
    const auto flag = [&](QCheckBox *box, int InfoColumn::*member) {
        if (box)
            connect(
                box, &QCheckBox::clicked, this, onField([member](InfoColumn &f, bool on) { f.*member = on ? 1 : 0; }));
    };
    flag(sort_, &InfoColumn::sort);
    flag(keyGroup_, &InfoColumn::keyGroup);
    flag(keyItog_, &InfoColumn::keyItog);
    flag(sum_, &InfoColumn::sum);
    flag(sumPage_, &InfoColumn::sumPage);
    flag(sumReport_, &InfoColumn::sumReport);
    if (align_)
        connect(align_, &QComboBox::activated, this,
            onField([](InfoColumn &f, int index) { f.align = index == 3 ? -1 : index; }));
    if (valign_)
        connect(valign_, &QComboBox::activated, this, onField([](InfoColumn &f, int index) { f.valign = index; }));
    if (object_)
        connect(object_, &QComboBox::activated, this, onField([](InfoColumn &f, int index) { f.object = index; }));
    if (excelList_) {
        connect(excelList_, &QLineEdit::textEdited, this,
            onField([](InfoColumn &f, const QString &t) { f.excelList = DigitsToInt(t); }));
        connect(excelCell_, &QLineEdit::textEdited, this,
            onField([](InfoColumn &f, const QString &t) { f.excelCell = t.trimmed(); }));
    }
    // The stored text keeps its leading line break as long as the shown text equals the stored
    // text without it; only an actual edit replaces it.
    connect(formula_, &QPlainTextEdit::textChanged, this, onField([this](InfoColumn &f) {
        const QString text = formula_->toPlainText();
        if (text != shownFormula(f.formula))
            f.formula = text;
    }));
    reload();
}

QString ColumnListPage::entryName(int index) const
{
    // The index must lie within fields_; it is not checked here.
    return fields_[size_t(index)].name;
}

int ColumnListPage::appendEntry()
{
    // EntryNaming::newField builds the new field from the existing ones, and the new entry's index
    // is the last one.
    fields_.push_back(EntryNaming::newField(fields_));
    return int(fields_.size()) - 1;
}

int ColumnListPage::removeAt(int index)
{
    return removeEntry(fields_, index);
}

int ColumnListPage::moveAt(int index, int delta)
{
    return kv::reports::moveEntry(fields_, index, delta);
}

InfoColumn *ColumnListPage::field()
{
    const int i = current();
    // Null when nothing is selected or when the selection lies past the end of the vector.
    return i >= 0 && i < int(fields_.size()) ? &fields_[size_t(i)] : nullptr;
}

QString ColumnListPage::caretText() const
{
    return formula_->caretText();
}

void ColumnListPage::fillFormats(const InfoColumn &f)
{
    format_->clear();
    format_->addItems(FieldTypeChoice::formats(f.type, QDate::currentDate()));
    // A stored format beyond the list leaves no selection, shown as index -1; for example format 5
    // with three formats listed.
    format_->setCurrentIndex(f.format < format_->count() ? f.format : -1);
}

void ColumnListPage::showNumberBox(const InfoColumn &f)
{
    const bool rich = FieldTypeChoice::isRichInsert(f.type);
    // A rich insert keeps its number in number, any other field in numberTable. A number above 0
    // selects item 1 and enables the box; 0 selects the calculated result.
    output_->setItemText(1, rich ? QStringLiteral("Гипертекст номер") : QStringLiteral("Таблицу номер"));
    const int n = rich ? f.number : f.numberTable;
    output_->setCurrentIndex(n > 0 ? 1 : 0);
    number_->setText(QString::number(n));
    number_->setEnabled(n > 0);
}

void ColumnListPage::updateEnabling(const InfoColumn *f)
{
    // Only direct children of the page are switched, apart from the list and the buttons. Controls
    // inside the Excel group box are children of that box, so they follow it.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != list() && w->parentWidget() == this && !qobject_cast<QPushButton *>(w))
            w->setEnabled(f != nullptr);
    if (!f)
        return;
    // Decimal places and all sums apply only to number types. Grouping applies only to the kinds
    // SUM and SRS, and the object only to RAS.
    const bool number = FieldTypeChoice::isNumber(f->type);
    dec_->setEnabled(number);
    sum_->setEnabled(number);
    if (sumPage_)
        sumPage_->setEnabled(number);
    if (sumReport_)
        sumReport_->setEnabled(number);
    if (keyGroup_)
        keyGroup_->setEnabled(kind_ == QLatin1String("SUM") || kind_ == QLatin1String("SRS"));
    if (object_)
        object_->setEnabled(kind_ == QLatin1String("RAS"));
}

void ColumnListPage::showEntry(int index)
{
    loading_ = true;
    // An index out of range shows a default-constructed field, and updateEnabling then disables
    // the controls.
    const InfoColumn *f = index >= 0 && index < int(fields_.size()) ? &fields_[size_t(index)] : nullptr;
    const InfoColumn empty;
    const InfoColumn &c = f ? *f : empty;
    name_->setText(c.name);
    if (group_)
        group_->setText(c.group);
    type_->setCurrentIndex(FieldTypeChoice::indexOf(c.type, outputs_));
    len_->setText(QString::number(c.len));
    dec_->setText(QString::number(c.dec));
    fillFormats(c);
    if (sort_) {
        sort_->setChecked(c.sort != 0);
        keyGroup_->setChecked(c.keyGroup != 0);
        keyItog_->setChecked(c.keyItog != 0);
        // An align of -1 shows item 3, and values above 2 show as 2; valign and object are clamped
        // to their lists.
        align_->setCurrentIndex(c.align < 0 ? 3 : std::min(c.align, 2));
        valign_->setCurrentIndex(std::clamp(c.valign, 0, 2));
        sumPage_->setChecked(c.sumPage != 0);
        sumReport_->setChecked(c.sumReport != 0);
        object_->setCurrentIndex(std::clamp(c.object, 0, 3));
    }
    sum_->setChecked(c.sum != 0);
    if (excelList_) {
        excelList_->setText(QString::number(c.excelList));
        excelCell_->setText(c.excelCell);
    }
    formula_->setPlainText(shownFormula(c.formula));
    updateEnabling(f);
    showNumberBox(c);
    if (!f)
        number_->setEnabled(false);
    // Cleared only after every control is filled, so signals raised during the fill, such as
    // textChanged from setPlainText, do not write back.
    loading_ = false;
}

} // namespace kv::reports
