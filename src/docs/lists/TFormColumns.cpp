/*
 * Runs the columns window of one journal. The constructor fills the reference chooser from the
 * reference sections table and builds a ColumnChoice from the journal's columns and the
 * dictionary. It then lists the entries with check boxes. Selecting an item copies its entry into
 * the editors; editor changes flow back into that entry, and filling_ keeps the copy-in from
 * writing back. store encodes the checked columns into the kind's FORMS record for the user, hands
 * them to the journal and closes the window.
 */
#include "TFormColumns.h"

#include "ColumnListText.h"
#include "ColumnsOwner.h"
#include "DocsHost.h"
#include "ErrorText.h"
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "MessageDialogs.h"
#include "ReferenceService.h"
#include "TDMform.h"
#include "ui_TFormColumns.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <utility>

namespace kv::docs {

namespace {

constexpr int kHelpTopic = 20;

} // namespace

QString TFormColumns::windowName(const QString &kind)
{
    // One object name per kind, e.g. " pp " gives "FormColumnsPP", so Execute finds an open window
    // of the same kind whatever its case or blanks.
    return QStringLiteral("FormColumns") + kind.trimmed().toUpper();
}

void TFormColumns::Execute(DocsHost &host, QWidget *journal)
{
    // Only a window implementing ColumnsOwner can be edited; for any other window Execute does
    // nothing.
    auto *owner = dynamic_cast<ColumnsOwner *>(journal);
    if (!owner)
        return;
    if (QWidget *open = host.findChild(windowName(owner->kind()))) {
        host.activateChild(open);
        return;
    }
    auto *window = new TFormColumns(host, journal, *owner);
    host.showChild(window);
    host.setHelpTopic(kHelpTopic);
}

TFormColumns::TFormColumns(DocsHost &host, QWidget *journal, ColumnsOwner &owner, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormColumns>())
    , host_(host)
    , journal_(journal)
    , owner_(owner)
    , kind_(owner.kind().trimmed().toUpper())
{
    ui_->setupUi(this);
    setObjectName(windowName(kind_));
    setWindowTitle(QStringLiteral("Колонки списка \"") + owner.journalCaption() + QLatin1Char('"'));

    // The reference chooser: no reference, then the unified-reference lists.
    ui_->ComboSprav->addItem(QString(), QString());
    // When the table has a TYPE field only records of type ENU are offered; without it every
    // record is. Each item's data is IMREC in upper case, matching the upper-case sprav of the
    // entries.
    try {
        kv::dbf::Table &sys = host_.dataModule().reference().sections();
        const bool typed = sys.fieldIndex(QStringLiteral("TYPE")) >= 0;
        for (bool ok = sys.first(); ok; ok = sys.next()) {
            if (typed && sys.text(QStringLiteral("TYPE")).trimmed().toUpper() != QLatin1String("ENU"))
                continue;
            ui_->ComboSprav->addItem(
                sys.text(QStringLiteral("NAME")).trimmed(), sys.text(QStringLiteral("IMREC")).trimmed().toUpper());
        }
    } catch (const std::exception &) {
        // Without SYSFILE only the references already in the list are offered.
    }

    kv::dbf::Table *struc = nullptr;
    // If the dictionary can't be reached, the choice is built with no dictionary from the
    // journal's columns alone.
    try {
        struc = &host_.dataModule().listSettings().dictionary();
        choice_.build(owner.columns(), struc, kind_);
    } catch (const std::exception &) {
        choice_.build(owner.columns(), nullptr, kind_);
    }

    // Making another item current copies its entry into the editors.
    connect(ui_->CheckListBox1, &QTreeWidget::currentItemChanged, this, [this] { showEntry(currentIndex()); });
    connect(ui_->CheckListBox1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Only check-box changes in column 0 outside filling are stored.
        if (filling_ || column != 0)
            return;
        const int index = ui_->CheckListBox1->indexOfTopLevelItem(item);
        if (index < 0 || index >= choice_.count())
            return;
        // For the current item the editors are refreshed, because checking or unchecking enables
        // or disables them.
        choice_.entries()[size_t(index)].shown = item->checkState(0) == Qt::Checked;
        if (index == currentIndex())
            showEntry(index);
        else
            updateMoveButtons();
    });
    // The caption is taken when editing finishes, not on each key. moveSelected and store also
    // call storeCaption, so a typed caption isn't lost.
    connect(ui_->EditCaption, &QLineEdit::editingFinished, this, [this] { storeCaption(); });
    // Every other editor writes the whole entry at once through entryChanged.
    connect(ui_->SpinWidth, &QSpinBox::valueChanged, this, [this] { entryChanged(); });
    connect(ui_->CheckUseSprav, &QCheckBox::toggled, this, [this] { entryChanged(); });
    connect(ui_->CheckFixed, &QCheckBox::toggled, this, [this] { entryChanged(); });
    connect(ui_->CheckReadOnly, &QCheckBox::toggled, this, [this] { entryChanged(); });
    connect(ui_->ComboSprav, &QComboBox::activated, this, [this] { entryChanged(); });
    connect(ui_->SbUp, &QToolButton::clicked, this, [this] { moveSelected(true); });
    connect(ui_->SbDown, &QToolButton::clicked, this, [this] { moveSelected(false); });
    connect(ui_->BitBtnSave, &QPushButton::clicked, this, [this] { store(); });
    connect(ui_->BitBtnClose, &QPushButton::clicked, this, [this] { host_.closeChild(this); });

    // With entries, making the first item current fires currentItemChanged and shows it. With
    // none, the editors are cleared and disabled directly.
    fillList();
    if (choice_.count() > 0)
        ui_->CheckListBox1->setCurrentItem(ui_->CheckListBox1->topLevelItem(0));
    else
        showEntry(-1);
}

TFormColumns::~TFormColumns() = default;

int TFormColumns::currentIndex() const
{
    return ui_->CheckListBox1->indexOfTopLevelItem(ui_->CheckListBox1->currentItem());
}

void TFormColumns::fillList()
{
    // Building the items must not write their half-set states back.
    const QSignalBlocker quiet(ui_->CheckListBox1);
    // Signals are blocked while refilling, so currentItemChanged isn't emitted either.
    // moveSelected sets the current item afterwards to show the moved entry.
    ui_->CheckListBox1->clear();
    for (const InfoGrid &e : choice_.entries()) {
        auto *item = new QTreeWidgetItem(ui_->CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, e.shown ? Qt::Checked : Qt::Unchecked);
        item->setText(0, e.caption);
        item->setText(1, e.fieldName);
        item->setText(2, QString::number(e.width));
    }
}

void TFormColumns::showEntry(int index)
{
    // std::exchange keeps the earlier filling_ value, so a nested call restores it rather than
    // clearing it too early.
    const bool wasFilling = std::exchange(filling_, true);
    const bool valid = index >= 0 && index < choice_.count();
    const InfoGrid empty;
    // An index out of range shows a default InfoGrid: empty texts, width 0, read-only checked.
    const InfoGrid &e = valid ? choice_.entries()[size_t(index)] : empty;
    ui_->EditField->setText(e.fieldName);
    ui_->EditCaption->setText(e.caption);
    ui_->SpinWidth->setValue(std::max(0, e.width));
    ui_->CheckUseSprav->setChecked(e.useSprav);
    ui_->CheckFixed->setChecked(e.fixed);
    ui_->CheckReadOnly->setChecked(e.readOnly);
    // With the reference box on and no reference, the field names its own list.
    const QString sprav = e.sprav.isEmpty() && e.useSprav ? e.fieldName : e.sprav;
    // A reference missing from the chooser is appended with its key as its text, so it stays
    // selected, e.g. "ORG" gets an item "ORG". An empty one ends on item 0, the blank one.
    int at = ui_->ComboSprav->findData(sprav);
    if (at < 0 && !sprav.isEmpty()) {
        ui_->ComboSprav->addItem(sprav, sprav);
        at = ui_->ComboSprav->count() - 1;
    }
    ui_->ComboSprav->setCurrentIndex(std::max(0, at));
    // Only a checked entry can be edited; an unchecked field keeps its settings with its editors
    // disabled.
    const bool editable = valid && e.shown;
    for (QWidget *w : std::initializer_list<QWidget *> {ui_->EditCaption, ui_->SpinWidth, ui_->CheckUseSprav,
             ui_->CheckFixed, ui_->CheckReadOnly, ui_->ComboSprav})
        w->setEnabled(editable);
    filling_ = wasFilling;
    updateMoveButtons();
}

void TFormColumns::updateMoveButtons()
{
    const int index = currentIndex();
    ui_->SbUp->setEnabled(choice_.canMoveUp(index));
    ui_->SbDown->setEnabled(choice_.canMoveDown(index));
}

void TFormColumns::storeCaption()
{
    const int index = currentIndex();
    // A hidden entry keeps its caption. Otherwise the entry and the list item's text both take the
    // new caption.
    if (filling_ || index < 0 || index >= choice_.count() || !choice_.entries()[size_t(index)].shown)
        return;
    choice_.entries()[size_t(index)].caption = ui_->EditCaption->text();
    ui_->CheckListBox1->currentItem()->setText(0, ui_->EditCaption->text());
}

void TFormColumns::entryChanged()
{
    const int index = currentIndex();
    if (filling_ || index < 0 || index >= choice_.count())
        return;
    InfoGrid &e = choice_.entries()[size_t(index)];
    // An unchecked entry is never changed by the editors.
    if (!e.shown)
        return;
    e.width = ui_->SpinWidth->value();
    e.useSprav = ui_->CheckUseSprav->isChecked();
    e.fixed = ui_->CheckFixed->isChecked();
    e.readOnly = ui_->CheckReadOnly->isChecked();
    // Item 0 of the chooser has empty data, so choosing it clears the reference.
    e.sprav = ui_->ComboSprav->currentData().toString();
    ui_->CheckListBox1->currentItem()->setText(2, QString::number(e.width));
}

void TFormColumns::moveSelected(bool up)
{
    // The pending caption is stored first: making the moved item current runs showEntry, which
    // overwrites the caption editor.
    storeCaption();
    const int index = currentIndex();
    const int moved = up ? choice_.moveUp(index) : choice_.moveDown(index);
    // moveUp and moveDown give the new index; the same index means no move was possible, and
    // nothing is redrawn.
    if (moved == index)
        return;
    fillList();
    ui_->CheckListBox1->setCurrentItem(ui_->CheckListBox1->topLevelItem(moved));
}

void TFormColumns::store()
{
    storeCaption();
    // journal_ is a QPointer, so a journal closed meanwhile is null here and the window just
    // closes without storing.
    if (!journal_) {
        host_.closeChild(this);
        return;
    }
    std::vector<InfoList> columns = choice_.shownColumns(kind_, owner_.columns());
    kv::dbf::Table *forms = nullptr;
    try {
        forms = &host_.dataModule().listSettings().forms();
        // LIST is written only when findColumnList gives a record number. With none, FORMS is left
        // as it was, but the journal still gets the columns.
        if (FormsLookup::findColumnList(*forms, kind_, host_.userNumber()) != 0) {
            forms->setText(QStringLiteral("LIST"), ColumnListText::encode(columns));
            forms->post();
        }
    } catch (const std::exception &e) {
        // A pending edit is cancelled so FORMS isn't left editing; the window stays open with the
        // user's choices.
        if (forms && forms->isEditing())
            forms->cancel();
        kv::common::ShowError(ui_->BitBtnSave, QStringLiteral("Колонки списка не записаны: ") + ErrorText(e));
        return;
    }
    // Only after a successful write does the journal take the columns and the service learn the
    // kind was stored.
    owner_.setColumns(std::move(columns));
    host_.dataModule().listSettings().columnsStored(kind_);
    host_.closeChild(this);
}

void TFormColumns::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter stores; plain Enter falls through to QWidget.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        store();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        host_.closeChild(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::docs
