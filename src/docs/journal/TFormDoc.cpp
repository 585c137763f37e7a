/*
 * Runs one journal window for a document kind, with a grid over a JournalListModel, toolbar
 * buttons, menus, keys, a filter, quick search and marking. The Open functions build the window,
 * call Execute, hand it to the host and hook MDI activation. Execute registers the window and sets
 * its title, then openList opens the table, loads columns and colour rules, builds the grid and
 * applies a key order. Every command runs through the form's QActions and ends in host_ calls. In
 * chooser mode, selecting a row either returns a code and text to caller_ through onPick_ or sets
 * the host's own organisation.
 */
#include "TFormDoc.h"

#include "ui_TFormDoc.h"

#include "ColumnListText.h"
#include "DocKind.h"
#include "DocsHost.h"
#include "FilterMenu.h"
#include "FormsLookup.h"
#include "JournalCellDelegate.h"
#include "JournalListModel.h"
#include "JournalTexts.h"
#include "KeyboardService.h"
#include "ListSettingsService.h"
#include "MarginMenu.h"
#include "MessageDialogs.h"
#include "PaymentOrderRules.h"
#include "SeekSettings.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TFormColumns.h"
#include "TFormSetupColor.h"

#include "DbfError.h"
#include "Table.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace kv::docs {

using kv::common::AskYesNo;
using kv::common::ShowError;
using kv::dbf::DbfError;
using kv::dbf::Table;

namespace {

// The first argument that openList passes to openTable.
const QString kDbf = QStringLiteral("DBF");
// The caller name that switches a chooser into own-organisation mode; Execute, openList and
// chooseRecord all test callerName_ against it.
const QString kOwnChooser = QStringLiteral("ВСО");
// Background of the quick-search panel while its field has the focus.
const QColor kFindFocusColour(0xFF, 0xD7, 0xAE);

} // namespace

// ---------------------------------------------------------------- creation

TFormDoc *TFormDoc::Open(DocsHost &host, DocKind kind, int ownOrg)
{
    auto *window = new TFormDoc(host, kv::storage::docKindInfo(kind));
    // Execute runs before showChild, so the name, title and list are set up before the window
    // appears. connectActivation is tried after showChild and again in showEvent, because it does
    // nothing until the parent widget is a QMdiSubWindow.
    window->Execute(ownOrg, QString(), QString());
    host.showChild(window);
    window->connectActivation();
    return window;
}

TFormDoc *TFormDoc::OpenChooser(
    DocsHost &host, DocKind kind, const QString &currentValue, QWidget *caller, PickHandler onPick)
{
    // With no caller, no window is made. The caller's objectName becomes callerName_, which keys
    // the chooser's window registration.
    if (!caller)
        return nullptr;
    auto *window = new TFormDoc(host, kv::storage::docKindInfo(kind));
    window->caller_ = caller;
    window->onPick_ = std::move(onPick);
    window->Execute(0, currentValue, caller->objectName());
    host.showChild(window);
    window->connectActivation();
    return window;
}

TFormDoc *TFormDoc::OpenOwnChooser(DocsHost &host, int currentOwn)
{
    auto *window = new TFormDoc(host, kv::storage::docKindInfo(DocKind::Organisations));
    // The current code is passed as text so openList can seek it. No pick handler is set, so
    // choosing goes to chooseOwnOrganisation.
    window->Execute(0, QString::number(currentOwn), kOwnChooser);
    host.showChild(window);
    window->connectActivation();
    return window;
}

QString TFormDoc::windowName(DocKind kind, int ownOrg)
{
    const kv::storage::DocKindInfo &info = kv::storage::docKindInfo(kind);
    const QString name = QStringLiteral("FORMDOC") + info.key;
    // For an own-scope kind with a positive owner, the owner's code is appended, so owner 7 gets
    // the key's name plus "7". All other journals of a kind share one name.
    return info.ownScope && ownOrg > 0 ? name + QString::number(ownOrg) : name;
}

TFormDoc::TFormDoc(DocsHost &host, const kv::storage::DocKindInfo &kind, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormDoc>())
    , host_(host)
    , kind_(kind)
{
    ui_->setupUi(this);
    model_ = new JournalListModel(host_.dataModule(), this);
    ui_->RxDBGrid1->setModel(model_);
    // countCorrected refreshes the counter when the model lowers its count, and changedOnDisk
    // re-reads the list the same way activation does.
    connect(model_, &JournalListModel::countCorrected, this, &TFormDoc::updateCounters);
    connect(model_, &JournalListModel::changedOnDisk, this, &TFormDoc::readChangedList);
    ui_->RxDBGrid1->setItemDelegate(new JournalCellDelegate(ui_->RxDBGrid1));
    ui_->RxDBGrid1->verticalHeader()->hide();
    ui_->RxDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui_->RxDBGrid1->horizontalHeader()->setSectionsClickable(true);
    // These filters route grid keys, viewport mouse presses, and the find field's keys and focus
    // changes through eventFilter.
    ui_->RxDBGrid1->installEventFilter(this);
    ui_->RxDBGrid1->viewport()->installEventFilter(this);
    ui_->EditFind->installEventFilter(this);
    ui_->LabelSumCaption->hide();
    ui_->LabelSum->hide();
    ui_->PanelFind->hide();
    setFindPanelColour(false);

    setUpActions();
    buildMenus();

    kv::storage::ListSettingsService &lists = host_.dataModule().listSettings();
    connect(&lists, &kv::storage::ListSettingsService::coloursChanged, this, &TFormDoc::listSettingsStored);
    connect(&lists, &kv::storage::ListSettingsService::columnsChanged, this, &TFormDoc::listSettingsStored);

    connect(ui_->SbSelect, &QToolButton::clicked, this, &TFormDoc::chooseCurrent);
    connect(ui_->RxDBGrid1, &QTableView::doubleClicked, this, [this] { runKey(Qt::Key_Return, Qt::NoModifier); });
    connect(ui_->RxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormDoc::headerClicked);
    // textEdited fires only for user edits, so the setText here does not run this handler again.
    // The cursor is restored because setText moves it to the end.
    connect(ui_->EditFind, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = ui_->EditFind->cursorPosition();
        ui_->EditFind->setText(text.toUpper());
        ui_->EditFind->setCursorPosition(cursor);
    });
}

// The destructor is defined here so that the unique_ptr to Ui::TFormDoc is destroyed where that
// type is complete.
TFormDoc::~TFormDoc() = default;

// The commands are the actions of the form file, with their captions, keys
// and hints; the buttons, the grid's context menu, the keys and the main
// window's "Файл" menu all go through them.
void TFormDoc::setUpActions()
{
    const std::pair<QAction *, void (TFormDoc::*)()> commands[] = {
        {ui_->actNew, &TFormDoc::NewExecute},
        {ui_->actCopy, &TFormDoc::CopyExecute},
        {ui_->actOpen, &TFormDoc::OpenExecute},
        {ui_->actDelete, &TFormDoc::DeleteExecute},
        {ui_->actPrint, &TFormDoc::PrintExecute},
        {ui_->actFind, &TFormDoc::FindExecute},
        {ui_->actPrintForms, &TFormDoc::showPrintForms},
    };
    // Each action's triggered signal calls its member slot from the table above.
    for (const auto &[action, slot] : commands)
        connect(action, &QAction::triggered, this, slot);
    connect(ui_->actColumns, &QAction::triggered, this, [this] { TFormColumns::Execute(host_, this); });
    connect(ui_->actColours, &QAction::triggered, this, [this] { TFormSetupColor::Execute(host_, kind_.key); });

    const std::pair<QToolButton *, QAction *> buttons[] = {
        {ui_->SbNew, ui_->actNew},
        {ui_->SbCopy, ui_->actCopy},
        {ui_->SbEdit, ui_->actOpen},
        {ui_->SbDelete, ui_->actDelete},
        {ui_->SbPrint, ui_->actPrint},
        {ui_->SbPrintForms, ui_->actPrintForms},
        {ui_->SbFind, ui_->actFind},
    };
    // Buttons trigger their actions rather than the slots, so a button and its key or menu item
    // run the same command.
    for (const auto &[button, action] : buttons)
        connect(button, &QToolButton::clicked, action, &QAction::trigger);

    // The grid's context menu; the keys of the actions work in the grid.
    for (QAction *a : {ui_->actNew, ui_->actCopy, ui_->actOpen, ui_->actDelete, ui_->actPrint, ui_->actFind})
        ui_->RxDBGrid1->addAction(a);
}

// The switch returns an action for every command; nullptr comes only for a value outside the enum.
QAction *TFormDoc::command(DocumentCommand which) const
{
    switch (which) {
    case DocumentCommand::New:
        return ui_->actNew;
    case DocumentCommand::Copy:
        return ui_->actCopy;
    case DocumentCommand::Open:
        return ui_->actOpen;
    case DocumentCommand::Delete:
        return ui_->actDelete;
    case DocumentCommand::Find:
        return ui_->actFind;
    case DocumentCommand::Print:
        return ui_->actPrint;
    case DocumentCommand::PrintForms:
        return ui_->actPrintForms;
    }
    return nullptr;
}

void TFormDoc::buildMenus()
{
    viewMenu_ = new QMenu(this);
    viewMenu_->addAction(ui_->actColumns);
    viewMenu_->addAction(ui_->actColours);
    // The bank items exist only in the orders journal.
    if (kind_.kind == DocKind::Orders) {
        // The exchange with the bank, also in the grid's context menu.
        viewMenu_->addSeparator();
        const std::pair<const char *, std::function<void()>> bank[] = {
            {"Выгрузить отмеченные поручения в банк...",
                [this] {
                    // Nothing is exported when there are neither marks nor a current row.
                    if (const QList<uint32_t> recNos = markedOrCurrent(); !recNos.isEmpty())
                        host_.exportToBank(ownOrg_, recNos);
                }},
            {"Выгрузить в банк поручения за период...", [this] { host_.exportToBank(ownOrg_, {}); }},
            {"Загрузить выписку банка...", [this] { host_.importStatement(ownOrg_); }},
            {"Снять отметки", [this] { model_->clearMarks(); }},
        };
        for (const auto &[caption, run] : bank) {
            QAction *a = viewMenu_->addAction(QString::fromUtf8(caption), this, run);
            ui_->RxDBGrid1->addAction(a);
            // This compares pointers: only the first entry's caption is the same pointer as
            // bank[0].first, so only that item gets the status tip.
            if (caption == bank[0].first)
                a->setStatusTip(QStringLiteral(
                    "Без отметок выгружается текущее поручение. Отметить: пробел, Ctrl+щелчок, Shift+щелчок"));
        }
    }
    ui_->SbView->setMenu(viewMenu_);

    filterMenu_ = new FilterMenu(this);
    filterMenu_->setObjectName(QStringLiteral("RxMenuFiltr"));
    // The filter menu applies an expression through applyFilter and learns from its result whether
    // the expression was accepted.
    filterMenu_->setApply([this](const QString &expression) { return applyFilter(expression); });

    if (!kind_.keyMenu.isEmpty()) {
        keyMenu_ = new MarginMenu(QStringLiteral("Поиск"), this);
        keyMenu_->setObjectName(kind_.keyMenuName);
        // Each item keeps its key index as data. Choosing it switches the order first and then
        // opens quick search in that order.
        for (int i = 0; i < kind_.keyMenu.size(); ++i) {
            QAction *a = keyMenu_->addAction(kind_.keyMenu[i]);
            a->setData(i);
            connect(a, &QAction::triggered, this, [this, i] {
                applyKey(i);
                startQuickSearch();
            });
        }
    }
}

void TFormDoc::connectActivation()
{
    // The flag is set only once the parent is a QMdiSubWindow, so earlier calls leave it unset and
    // a later call can retry.
    if (activationConnected_)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &TFormDoc::FormActivate);
        activationConnected_ = true;
    }
}

void TFormDoc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    connectActivation();
}

// ---------------------------------------------------------------- Execute

void TFormDoc::Execute(int ownOrg, const QString &currentValue, const QString &callerName)
{
    kv::storage::TDMform &dm = host_.dataModule();
    ownOrg_ = ownOrg;
    // The scope prefix for this owner limits the order range in applyKey and is put before every
    // quick-search key.
    scopePrefix_ = kind_.scopePrefix(ownOrg);
    currentValue_ = currentValue;
    callerName_ = callerName;

    setObjectName(windowName(kind_.kind, ownOrg));
    // A chooser is not the plain journal of its kind: the main window's
    // menus must not bring it forward in the journal's place.
    host_.windows().add(this,
        isChooser() ? WindowKey {WindowRole::Chooser, kind_.kind, 0, callerName}
                    : WindowKey {WindowRole::Journal, kind_.kind, kind_.ownScope ? ownOrg : 0, QString()});

    const QString &kindTitle = kind_.title;
    QString orgName;
    if (ownOrg > 0) {
        try {
            orgName = dm.NameOrg(ownOrg, true).trimmed();
        } catch (const std::exception &) {
            // A failed name lookup leaves the name empty instead of stopping Execute.
            orgName = QStringLiteral("");
        }
    }
    setWindowTitle(JournalTexts::title(kindTitle, orgName, isChooser(), callerName == kOwnChooser));
    // Copying needs a specific owner, which CopyExecute checks as well.
    ui_->SbCopy->setVisible(ownOrg > 0);
    ui_->actCopy->setVisible(ownOrg > 0);

    try {
        // A filter loading error is reported, but the list still opens.
        filterMenu_->load(dm.listSettings().filters(), kind_.key);
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    openList();
    setUpToolbar();
    // This runs after openList and setUpToolbar, and may replace the title for a journal of all
    // owners.
    showNewDocumentOwner();
}

void TFormDoc::setUpToolbar()
{
    ui_->SbFiltr->setMenu(filterMenu_);
    ui_->SbDate->hide();
    ui_->SbPrintForms->hide();
    host_.setHelpTopic(kind_.helpTopic);
    setProperty("helpTopic", QString::number(kind_.helpTopic));
    // Own-scope kinds lose the find menu, the find panel and the key label, and gain the
    // print-forms button. Other kinds with a key menu get a split find button.
    if (kind_.ownScope) {
        ui_->SbFind->setMenu(nullptr);
        ui_->PanelFind->hide();
        ui_->RxLabelKey->hide();
        ui_->SbPrintForms->show();
    } else if (keyMenu_) {
        ui_->SbFind->setMenu(keyMenu_);
        ui_->SbFind->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// ---------------------------------------------------------------- the list

void TFormDoc::openList()
{
    ui_->SbSelect->setVisible(isChooser());
    // A chooser with more than one key starts on the second key; every other list starts on the
    // first.
    currentKey_ = isChooser() && kind_.keys.size() > 1 ? 1 : 0;
    // While listOpen_ is false, applyKey does nothing, so no order is applied before the grid is
    // built.
    listOpen_ = false;
    uint32_t start = 0;
    try {
        // The table opens once. A later openList, for example after the column settings are
        // stored, only resets its order.
        if (!model_->isOpen())
            model_->openTable(kDbf, kind_.table, kind_.openTag);
        else
            model_->table().setOrder(kind_.openTag);
        Table &table = model_->table();
        if (isChooser()) {
            // The own chooser shows only organisations whose MYLABEL field is set.
            if (kind_.kind == DocKind::Organisations && callerName_ == kOwnChooser)
                table.setFilter(QStringLiteral("MYLABEL"));
            if (!currentValue_.trimmed().isEmpty()) {
                const kv::storage::SeekSettings listSeek = kv::storage::SeekSettings::listSeek();
                table.seek(kind_.chooserKey(currentValue_));
                // If the seek finds nothing, start stays 0 and the list opens on its first row.
                start = table.eof() ? 0 : table.recNo();
            }
        }
    } catch (const kv::storage::MissingTableError &e) {
        // After an opening error the counters are updated and listOpen_ stays false, so keys and
        // commands that need the list do nothing.
        showError(e.message());
        updateCounters();
        return;
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
        updateCounters();
        return;
    }
    // The filter button is shown only when filters are defined for this kind.
    ui_->SbFiltr->setVisible(filterMenu_->hasFilters());

    // With no columns the grid is emptied and a modal box is shown. listOpen_ stays false.
    if (!loadColumnsAndRules()) {
        model_->setColumns({});
        updateCounters();
        QMessageBox box(
            QMessageBox::Question, QStringLiteral("Внимание!"), JournalTexts::noColumns(), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    buildGrid();
    listOpen_ = true;
    // applyKey sets the order and places the grid. A scoped journal then goes to its last row, and
    // a chooser goes to the record it sought.
    applyKey(currentKey_);
    if (!scopePrefix_.isEmpty())
        selectRow(model_->count() - 1);
    else if (start != 0)
        positionOn(start);
    ui_->RxDBGrid1->setFocus();
    updateCounters();
}

bool TFormDoc::loadColumnsAndRules()
{
    kv::storage::TDMform &dm = host_.dataModule();
    columns_.clear();
    rules_.clear();
    try {
        Table &forms = dm.listSettings().forms();
        // A record number of 0 means this user has no column list for the kind, so columns_ stays
        // empty.
        const uint32_t record = FormsLookup::columnListForUser(forms, kind_.key, host_.userNumber());
        if (record != 0) {
            forms.go(record);
            columns_ = ColumnListText::decode(
                forms.text(QStringLiteral("LIST")), kind_.key, ColumnListText::fieldsOf(model_->table()));
        }
        // Reported later, not from inside the painting that found it.
        rules_.setErrorReport(
            [this](const QString &message) { QTimer::singleShot(0, this, [this, message] { showError(message); }); });
        // The report hook is set before load, so problems found while loading are also shown
        // through the deferred call.
        rules_.load(forms, kind_.key, host_.userNumber(), model_->table(), font());
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    // Success depends only on the columns; a failure to load the rules does not stop the list.
    return !columns_.empty();
}

void TFormDoc::buildGrid()
{
    QTableView *grid = ui_->RxDBGrid1;
    // The default look sets the grid font first, because fullDateWidth and the row height below
    // both measure that font.
    applyDefaultLook();
    // The old key column is cleared before the columns change, since its index may not fit the new
    // set.
    model_->setKeyColumn(-1);
    model_->setRules(&rules_);
    model_->setColumns(columns_);
    for (size_t c = 0; c < columns_.size(); ++c) {
        int width = columns_[c].width;
        // A date is read whole or not at all: its column is never narrower
        // than a date in the grid's font, bold as a marked row shows it.
        if (columns_[c].fieldType == QLatin1Char('D'))
            width = std::max(width, fullDateWidth(grid));
        // A width of zero or less keeps the view's default width.
        if (width > 0)
            grid->setColumnWidth(int(c), width);
    }
    // Each key maps to the first column whose field matches it, ignoring case, or to -1 when no
    // shown column matches. Header clicks and the key-column mark depend on this map.
    keyColumns_.assign(kind_.keys.size(), -1);
    for (size_t k = 0; k < kind_.keys.size(); ++k)
        for (size_t c = 0; c < columns_.size(); ++c)
            if (columns_[c].fieldName.compare(kind_.keys[k].field, Qt::CaseInsensitive) == 0) {
                keyColumns_[k] = int(c);
                break;
            }
    // Each row is the font height plus 4 pixels, so a 16-pixel font gives 20-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 4);
}

int TFormDoc::fullDateWidth(const QTableView *grid)
{
    QFont bold = grid->font();
    bold.setBold(true);
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    // For example, a bold date text 70 pixels wide and a focus margin of 1 give a margin of 2, so
    // the width is 70 + 4 + 2 = 76.
    return QFontMetrics(bold).horizontalAdvance(QStringLiteral("00.00.0000")) + 2 * margin + 2;
}

void TFormDoc::applyDefaultLook()
{
    QTableView *grid = ui_->RxDBGrid1;
    // Without a default look, the grid keeps its own font and palette.
    if (!rules_.hasDefaultLook())
        return;
    const InfoColors &look = rules_.defaultLook();
    grid->setFont(look.font);
    QPalette palette = grid->palette();
    // Colours that are not valid leave the palette entry unchanged.
    if (look.background.isValid())
        palette.setColor(QPalette::Base, look.background);
    if (look.fontColour.isValid())
        palette.setColor(QPalette::Text, look.fontColour);
    grid->setPalette(palette);
}

int TFormDoc::keyColumn(int keyIndex) const
{
    return keyIndex >= 0 && keyIndex < int(keyColumns_.size()) ? keyColumns_[size_t(keyIndex)] : -1;
}

void TFormDoc::applyKey(int keyIndex)
{
    if (keyIndex < 0 || keyIndex >= int(kind_.keys.size()) || !listOpen_)
        return;
    // The current record is taken before the order changes, and rowOf finds it again in the new
    // order.
    const uint32_t keep = currentRecNo();
    currentKey_ = keyIndex;
    const kv::storage::JournalKey &key = kind_.keys[size_t(keyIndex)];
    try {
        // An order error is reported, but the label and the key column are still switched.
        model_->setOrder(key.tag, scopePrefix_);
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    ui_->RxLabelKey->setText(key.caption);
    model_->setKeyColumn(keyColumn(keyIndex));
    positionOn(keep);
    updateCounters();
}

void TFormDoc::headerClicked(int section)
{
    // The first key whose column is the clicked section wins; sections with no key do nothing.
    for (size_t k = 0; k < keyColumns_.size(); ++k)
        if (keyColumns_[k] == section && section >= 0) {
            applyKey(int(k));
            return;
        }
}

void TFormDoc::positionOn(uint32_t recNo)
{
    int row = -1;
    try {
        // If rowOf throws or returns -1, the grid falls back to row 0.
        row = recNo != 0 ? model_->rowOf(recNo) : -1;
    } catch (const std::exception &) {
        row = -1;
    }
    selectRow(row >= 0 ? row : 0);
}

void TFormDoc::selectRow(int row)
{
    QTableView *grid = ui_->RxDBGrid1;
    // An out-of-range row clears the current index. For example, selectRow(count - 1) on an empty
    // list passes -1.
    if (row < 0 || row >= model_->count()) {
        grid->setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept, or column 0 when there is none.
    const QModelIndex index = model_->index(row, std::max(0, grid->currentIndex().column()));
    grid->setCurrentIndex(index);
    grid->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

QList<uint32_t> TFormDoc::markedOrCurrent() const
{
    // Marks are used only where marking is allowed and at least one row is marked. Otherwise the
    // current record alone is used, or an empty list when no row is current.
    if (marking() && model_->markCount() > 0)
        return model_->markedRecNos();
    const uint32_t current = currentRecNo();
    return current ? QList<uint32_t> {current} : QList<uint32_t> {};
}

bool TFormDoc::marking() const
{
    return kind_.kind == DocKind::Orders && !isChooser();
}

void TFormDoc::markAndMoveOn()
{
    const int row = currentRow();
    if (row < 0)
        return;
    model_->toggleMark(row);
    // The current row moves down after a mark, except on the last row.
    if (row + 1 < model_->count())
        selectRow(row + 1);
}

bool TFormDoc::markByMouse(const QMouseEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Clicks without Ctrl or Shift are not consumed and reach the grid as usual.
    if (event->button() != Qt::LeftButton || !(mods & (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    const int row = ui_->RxDBGrid1->rowAt(event->position().toPoint().y());
    // A modified click below the last row is consumed and does nothing.
    if (row < 0)
        return true;
    if (mods & Qt::ShiftModifier)
        model_->markRows(std::max(currentRow(), 0), row);
    else
        model_->toggleMark(row);
    selectRow(row);
    return true;
}

uint32_t TFormDoc::currentRecNo() const
{
    const int row = currentRow();
    // 0 stands for "no record" here, and the commands test for it.
    return row >= 0 ? model_->recNoAt(row) : 0;
}

int TFormDoc::currentRow() const
{
    const QModelIndex index = ui_->RxDBGrid1->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int TFormDoc::shownCount() const
{
    return model_->count();
}

void TFormDoc::updateCounters()
{
    const int n = model_->count();
    ui_->LabelKol->setText(QString::number(n));
    const bool any = n > 0;
    // These buttons and actions are enabled only while the list has rows.
    for (QToolButton *b : {ui_->SbCopy, ui_->SbEdit, ui_->SbDelete, ui_->SbSelect})
        b->setEnabled(any);
    for (QAction *a : {ui_->actCopy, ui_->actOpen, ui_->actDelete})
        a->setEnabled(any);
}

bool TFormDoc::applyFilter(const QString &expression)
{
    // The record is kept across the filter change. On an error, the filter menu gets false and the
    // position is left as it was.
    const uint32_t keep = currentRecNo();
    try {
        model_->setFilter(expression);
    } catch (const DbfError &e) {
        showError(e.message());
        return false;
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
        return false;
    }
    positionOn(keep);
    updateCounters();
    return true;
}

// ---------------------------------------------------------------- ColumnsOwner

QString TFormDoc::journalCaption() const
{
    return windowTitle();
}

QString TFormDoc::kind() const
{
    return kind_.key;
}

void TFormDoc::setColumns(std::vector<InfoList> columns)
{
    columns_ = std::move(columns);
}

void TFormDoc::listSettingsStored(const QString &kind)
{
    // The signals carry any kind; only this journal's kind re-reads the list, which reloads its
    // columns and rules.
    if (kind == kind_.key)
        openList();
}

// ---------------------------------------------------------------- activation

void TFormDoc::FormActivate()
{
    host_.setHelpTopic(kind_.helpTopic);
    showNewDocumentOwner();
    // An open list is re-read on activation; one that failed to open only refreshes its counters.
    if (listOpen_)
        readChangedList();
    else
        updateCounters();
}

void TFormDoc::readChangedList()
{
    const uint32_t keep = currentRecNo();
    try {
        // The position is restored only when refresh returns true.
        if (model_->refresh())
            positionOn(keep);
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    updateCounters();
}

// ---------------------------------------------------------------- commands

int TFormDoc::newDocumentOwner() const
{
    // Kinds without a scope, and journals of one owner, use ownOrg_. A journal of all owners
    // creates documents for the host's current own organisation.
    if (!kind_.ownScope || ownOrg_ > 0)
        return ownOrg_;
    return host_.ownOrganisation();
}

void TFormDoc::showNewDocumentOwner()
{
    // The title and hints change only for a journal of all owners of an own-scope kind, and never
    // in a chooser.
    if (!kind_.ownScope || ownOrg_ > 0 || isChooser())
        return;
    QString owner;
    try {
        // With a code of 0 or a failed lookup, the owner stays empty, and the title and hint say
        // that no own organisation is chosen.
        if (const int code = newDocumentOwner(); code > 0)
            owner = host_.dataModule().NameOrg(code, true).trimmed();
    } catch (const std::exception &) {
        // The title still says that no owner is known.
    }
    setWindowTitle(JournalTexts::allOrganisationsTitle(kind_.title, owner));
    const QString hint = JournalTexts::newDocumentHint(owner);
    ui_->SbNew->setToolTip(hint);
    ui_->actNew->setToolTip(hint);
    ui_->actNew->setStatusTip(hint);
}

void TFormDoc::NewExecute()
{
    host_.openCard(kind_.kind, newDocumentOwner(), currentRecNo(), CardMode::New);
}

void TFormDoc::CopyExecute()
{
    // Only the order journal copies (its button and action are hidden elsewhere).
    if (ownOrg_ > 0 && shownCount() > 0)
        host_.openCard(kind_.kind, ownOrg_, currentRecNo(), CardMode::Copy);
}

void TFormDoc::OpenExecute()
{
    if (shownCount() > 0)
        host_.openCard(kind_.kind, ownOrg_, currentRecNo(), CardMode::Change);
}

void TFormDoc::PrintExecute()
{
    if (const uint32_t recNo = currentRecNo())
        host_.printRecord(kind_.kind, recNo);
}

void TFormDoc::FindExecute()
{
    host_.openFind(kind_.kind, this);
}

void TFormDoc::showPrintForms()
{
    host_.openPrintForms(kind_.kind, currentRecNo());
}

int TFormDoc::balloonDy() const
{
    const QTableView *grid = ui_->RxDBGrid1;
    const int h = grid->verticalHeader()->defaultSectionSize();
    const int top = grid->rowAt(0);
    const int r = std::max(0, currentRow() - std::max(0, top));
    // Worked example: a row height of 20, the first visible row 0, current row 3 and a delete
    // button 24 pixels high give -((21 * 4) + 24 - 10) = -98.
    return -((h + 1) * (r + 1) + ui_->SbDelete->height() - h / 2);
}

void TFormDoc::DeleteExecute()
{
    if (shownCount() == 0)
        return;
    const uint32_t recNo = currentRecNo();
    const int row = currentRow();
    if (recNo == 0)
        return;
    try {
        Table &table = model_->table();
        table.go(recNo);
        QString question;
        if (kind_.ownScope) {
            // For own-scope kinds, PaymentOrderRules may refuse the deletion; its message is shown
            // at the delete button and nothing is asked.
            const QString refusal = PaymentOrderRules::deleteRefusal(host_.dataModule(), table);
            if (!refusal.isEmpty()) {
                ShowError(ui_->SbDelete, refusal);
                return;
            }
            question = JournalTexts::deleteQuestion(
                kind_, table.text(QStringLiteral("NUM")), table.text(QStringLiteral("DAT")));
        } else {
            question = JournalTexts::deleteQuestion(kind_);
        }
        if (AskYesNo(ui_->SbDelete, question, 50, balloonDy())) {
            // The table is moved to the record again right before deleteRecord, so the deletion
            // does not depend on where the table stood after the question.
            table.go(recNo);
            table.deleteRecord();
            model_->reload();
            // The same row index stays current, limited to the new last row. Deleting row 9 of 10
            // leaves row 8 current.
            selectRow(std::min(row, model_->count() - 1));
        }
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    updateCounters();
}

// ---------------------------------------------------------------- choosing

void TFormDoc::chooseCurrent()
{
    // The button is disabled on an empty list, so Return there chooses nothing.
    if (ui_->SbSelect->isEnabled())
        chooseRecord();
}

void TFormDoc::chooseRecord()
{
    if (!isChooser() || currentRecNo() == 0)
        return;
    try {
        if (callerName_ == kOwnChooser)
            chooseOwnOrganisation();
        else
            handBackPick();
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
}

void TFormDoc::chooseOwnOrganisation()
{
    const uint32_t recNo = currentRecNo();
    Table &table = model_->table();
    table.go(recNo);
    const QString mark = QStringLiteral("MYLABEL");
    // If the organisation is not marked as own, the user is asked whether to mark it and post the
    // change.
    if (!table.logical(mark)) {
        if (AskYesNo(ui_->SbDelete, JournalTexts::markQuestion(table.text(QStringLiteral("NAME")).trimmed()), 50,
                balloonDy())) {
            table.go(recNo);
            table.setLogical(mark, true);
            table.post();
        }
    }
    table.go(recNo);
    // The field is read again after the question, so a declined question ends in an error and the
    // chooser stays open.
    if (!table.logical(mark)) {
        ShowError(ui_->RxDBGrid1, JournalTexts::noOwnOrganisation());
        return;
    }
    // The COD of the marked record becomes the host's own organisation, and the chooser closes.
    host_.setOwnOrganisation(int(table.integer(QStringLiteral("COD"))));
    host_.closeChild(this);
}

void TFormDoc::handBackPick()
{
    if (!caller_ || !onPick_)
        return;
    kv::storage::TDMform &dm = host_.dataModule();
    Table &table = model_->table();
    table.go(currentRecNo());
    // Kinds without a code hand back 0. The text comes from the bank or organisation name lookup,
    // or from the trimmed KBK field for other kinds.
    const int code = kind_.hasCode ? int(table.integer(QStringLiteral("COD"))) : 0;
    QString text;
    if (kind_.kind == DocKind::Banks)
        text = dm.NameBank(code, false);
    else if (kind_.kind == DocKind::Organisations)
        text = dm.NameOrg(code, false);
    else
        text = table.text(QStringLiteral("KBK")).trimmed();

    // The caller comes to the front first, so that the handler may put the
    // focus on the field it fills.
    QWidget *caller = caller_;
    host_.activateChild(caller);
    onPick_(ChooserPick {code, text});
    host_.closeChild(this);
}

// ---------------------------------------------------------------- navigation from outside

void TFormDoc::goToRecord(quint32 recNo)
{
    host_.activateChild(this);
    try {
        // The list is refreshed first, so a record just written can be found. A record not in the
        // list leaves the current row unchanged.
        model_->refresh();
        const int row = model_->rowOf(recNo);
        if (row >= 0)
            selectRow(row);
    } catch (const std::exception &e) {
        showError(QString::fromStdString(e.what()));
    }
    updateCounters();
    ui_->RxDBGrid1->setFocus();
}

// ---------------------------------------------------------------- quick search

void TFormDoc::startQuickSearch()
{
    ui_->PanelFind->show();
    ui_->EditFind->clear();
    // The keyboard switches to the Russian layout before the field takes the focus.
    kv::common::KeyboardService::switchTo(kv::common::KeyboardService::Layout::Russian);
    ui_->EditFind->setFocus();
    setFindPanelColour(true);
}

void TFormDoc::quickSearch()
{
    const QString typed = ui_->EditFind->text();
    // Searching needs typed text, an open list and a valid key index.
    if (!typed.isEmpty() && listOpen_ && currentKey_ < int(kind_.keys.size())) {
        try {
            const int row = model_->seek(scopePrefix_ + kind_.searchKey(currentKey_, typed));
            // When seek finds no row, the last row is selected.
            selectRow(row >= 0 ? row : model_->count() - 1);
        } catch (const std::exception &e) {
            showError(QString::fromStdString(e.what()));
        }
    }
    ui_->RxDBGrid1->setFocus();
}

void TFormDoc::setFindPanelColour(bool focused)
{
    QPalette palette = ui_->PanelFind->palette();
    // Without the focus, the panel takes the window's button colour.
    palette.setColor(QPalette::Window, focused ? kFindFocusColour : this->palette().color(QPalette::Button));
    ui_->PanelFind->setPalette(palette);
}

// ---------------------------------------------------------------- keys

bool TFormDoc::runKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Keys this switch handles return true and are consumed. Unknown keys return false, so the
    // grid and the widget still handle them normally.
    switch (key) {
    case Qt::Key_Escape:
        host_.closeChild(this);
        return true;
    case Qt::Key_F6:
        startQuickSearch();
        return true;
    case Qt::Key_F:
        if (!ctrl)
            return false;
        startQuickSearch();
        return true;
    case Qt::Key_Insert:
    case Qt::Key_F2:
        ui_->actNew->trigger();
        return true;
    case Qt::Key_F4:
        ui_->actOpen->trigger();
        return true;
    case Qt::Key_Space:
        // Space marks only in the orders journal and only without modifiers; otherwise it keeps
        // its default meaning.
        if (!marking() || modifiers != Qt::NoModifier)
            return false;
        markAndMoveOn();
        return true;
    case Qt::Key_F8:
    case Qt::Key_Delete:
        ui_->actDelete->trigger();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return chooses in a chooser and opens the card in a journal, and a double click takes
        // the same path.
        if (isChooser())
            chooseCurrent();
        else
            ui_->actOpen->trigger();
        return true;
    default:
        return false;
    }
}

void TFormDoc::keyPressEvent(QKeyEvent *event)
{
    if (!runKey(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

bool TFormDoc::eventFilter(QObject *watched, QEvent *event)
{
    // The find field reports focus to recolour the panel. Return runs the search, Escape closes
    // the window through runKey, and F6 restarts quick search by clearing the field.
    if (watched == ui_->EditFind) {
        if (event->type() == QEvent::FocusIn)
            setFindPanelColour(true);
        else if (event->type() == QEvent::FocusOut)
            setFindPanelColour(false);
        else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                quickSearch();
                return true;
            case Qt::Key_Escape:
            case Qt::Key_F6:
                return runKey(key->key(), key->modifiers());
            default:
                return false;
            }
        }
        return false;
    }
    // Viewport presses are checked only where marking is allowed; unmodified clicks pass through.
    if (watched == ui_->RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonPress && marking())
        return markByMouse(static_cast<QMouseEvent *>(event));
    if (watched == ui_->RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Grid keys go to runKey first, so the keys it handles never reach QTableView.
        return runKey(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void TFormDoc::showError(const QString &message)
{
    // While the window is visible, errors are shown at the grid; otherwise they are shown with no
    // widget.
    ShowError(isVisible() ? ui_->RxDBGrid1 : nullptr, message);
}

} // namespace kv::docs
