/*
 * Runs the document search window, one per host; a later Open for that host reuses it and only
 * changes its kind and journal. Execute reads the settings, sets the interval to the current year,
 * creates the workstation's result table and lists the searchable fields as check items. search
 * gathers the form into SearchCriteria and lets OrderSearch fill the result table, while a
 * progress callback pumps events and reports cancellation. The grid reads that table through
 * FindResultModel, and going to a result asks the host to show that record in the journal. Escape
 * or closing during a search only sets flags that the running search picks up.
 */
#include "TFormFind.h"

#include "ui_TFormFind.h"

#include "DateParse.h"
#include "DbfError.h"
#include "DocsHost.h"
#include "EnterMovesFocus.h"
#include "FindResultModel.h"
#include "KeyboardService.h"
#include "MessageContext.h"
#include "MessageDialogs.h"
#include "OrderSearch.h"
#include "SearchPeriod.h"
#include "StorageErrors.h"
#include "TDMform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>

namespace kv::docs {

using kv::common::KeyboardService;
using kv::common::ShowError;

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The list of open search windows across all hosts; a QPointer entry turns null when its window is
// deleted, and Open skips those.
QList<QPointer<TFormFind>> &openSearches()
{
    static QList<QPointer<TFormFind>> list;
    return list;
}

// A blank box leaves that end of the interval open.
bool readDateBox(QLineEdit *box, QDate &out)
{
    const QString text = box->text();
    out = QDate();
    // A blank text, or the mask's bare dots, counts as an open end rather than an error.
    if (kv::common::IsBlankDateText(text) || text.trimmed() == QLatin1String(".."))
        return true;
    // CheckDateEdit judges an entry it cannot read; false here makes search return without
    // running.
    if (!kv::common::CheckDateEdit(box))
        return false;
    out = kv::common::ReadDateText(text);
    return true;
}

} // namespace

void TFormFind::Open(DocsHost &host, DocKind kind, QWidget *journal)
{
    // A window already open for this host is reused: it takes the new kind and journal and is only
    // activated, without running Execute again.
    for (const QPointer<TFormFind> &f : openSearches()) {
        if (f && &f->host_ == &host) {
            f->kind_ = kind;
            f->journal_ = journal;
            host.activateChild(f);
            return;
        }
    }
    auto *form = new TFormFind(host, kind, journal);
    bool ok = false;
    // A missing table deletes the window and passes the error on to the caller. Other DBF errors
    // are shown here and leave ok false, so the window is deleted too.
    try {
        ok = form->Execute();
    } catch (const kv::storage::MissingTableError &) {
        delete form;
        throw;
    } catch (const kv::dbf::DbfError &e) {
        ShowError(nullptr, e.message());
    }
    if (!ok) {
        delete form;
        return;
    }
    // The window is shown only after Execute succeeded, so a window without a result table never
    // appears.
    host.showChild(form);
    host.setHelpTopic(5);
    form->ui_->cbText->setFocus();
}

TFormFind::TFormFind(DocsHost &host, DocKind kind, QWidget *journal)
    : QWidget(nullptr)
    , host_(host)
    , dm_(host.dataModule())
    , ui_(new Ui::FormFind)
    , kind_(kind)
    , journal_(journal)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FORMFIND"));
    setProperty("helpTopic", QStringLiteral("5"));
    // Registered here and removed in the destructor, so each live window is in the list.
    openSearches().append(this);
    setUpControls();
}

TFormFind::~TFormFind()
{
    openSearches().removeAll(this);
    // Also drops the entries of windows already destroyed.
    openSearches().removeAll(nullptr);
    // Closes the result table even when closeEvent never ran, as when Open deletes a window whose
    // Execute failed.
    results_.close();
}

void TFormFind::setUpControls()
{
    ui_->DateEdit1->setInputMask(QStringLiteral("99.99.9999"));
    ui_->DateEdit2->setInputMask(QStringLiteral("99.99.9999"));
    for (QDoubleSpinBox *box : {ui_->EditFrom, ui_->EditTo}) {
        // The C locale keeps a dot as the decimal separator, whatever the system locale is.
        box->setLocale(QLocale::c());
        box->setRange(-1e12, 1e12);
        box->setGroupSeparatorShown(false);
    }
    ui_->cbText->setInsertPolicy(QComboBox::NoInsert);
    ui_->LBRec->setWrapping(true); // three columns of field captions
    ui_->ButtonsLayout->setSpacing(5);
    ui_->ButtonsLayout->setContentsMargins(0, 0, 20, 0);

    auto *menu = new QMenu(ui_->SbPeriod);
    for (const QString &item : SearchPeriod::items())
        menu->addAction(item, this, [this, item] { applyPeriod(item); });
    ui_->SbPeriod->setMenu(menu);

    connect(ui_->cbAll, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < ui_->LBRec->count(); ++i)
            ui_->LBRec->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(ui_->BtnFind, &QPushButton::clicked, this, &TFormFind::search);
    connect(ui_->BtnGo, &QPushButton::clicked, this, &TFormFind::goToFound);
    connect(ui_->BtnCancel, &QPushButton::clicked, this, &TFormFind::closeWindow);
    connect(
        ui_->BtnHelp, &QPushButton::clicked, this, [] { kv::common::MessageContext::openHelp(QStringLiteral("5")); });
    connect(ui_->RxDBGrid1, &QTableView::doubleClicked, this, &TFormFind::goToFound);

    // Installed after setupUi, so the filter covers every child widget the form has at this point.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFormFind::Execute()
{
    settings_ = OrderSettings::read(dm_);
    const QDate today = QDate::currentDate();
    ui_->DateEdit1->setText(today.toString(kDateFormat));
    ui_->DateEdit2->setText(today.toString(kDateFormat));
    // Both boxes get today first so that applyPeriod takes the year from the start box; the
    // interval then runs from 1 January to 31 December of this year.
    applyPeriod(QStringLiteral("Год"));

    // The result table is named per workstation, from computerId or, when that is not positive,
    // IdComp. Example: station 3 gives Find3 under the WORK path.
    int station = dm_.computerId();
    if (station <= 0)
        station = dm_.IdComp();
    const QString path = dm_.tablePath(QStringLiteral("WORK"), QStringLiteral("Find%1").arg(station));
    if (!results_.create(path)) {
        ShowError(nullptr, QStringLiteral("Не могу создать файл ") + path + QStringLiteral("!!!"), false);
        return false;
    }

    // Each item's check state later becomes criteria.checked, in the order of fields_, which tells
    // the search which fields to look in.
    fields_ = InfoFind::loadFor(dm_, kv::storage::docKindKey(kind_));
    for (const InfoFind &f : fields_) {
        auto *item = new QListWidgetItem(f.caption.isEmpty() ? f.name : f.caption, ui_->LBRec);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(f.name);
    }
    // Three columns, each at least 120 pixels wide. Example: a 400-pixel viewport gives (400 - 10)
    // / 3 = 130.
    ui_->LBRec->setGridSize(QSize(qMax(120, (ui_->LBRec->viewport()->width() - 10) / 3), 20));

    model_ = new FindResultModel(results_, this);
    ui_->RxDBGrid1->setModel(model_);
    ui_->RxDBGrid1->setColumnWidth(3, 250);
    ui_->RxDBGrid1->setColumnWidth(4, 250);
    ui_->RxDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui_->RxDBGrid1->verticalHeader()->hide();
    return true;
}

void TFormFind::applyPeriod(const QString &item)
{
    // The year comes from the start box, or from the current date when that box cannot be read; an
    // unknown caption leaves both boxes unchanged.
    QDate start = kv::common::ReadDateText(ui_->DateEdit1->text());
    if (!start.isValid())
        start = QDate::currentDate();
    QDate first, last;
    if (!SearchPeriod::range(item, start.year(), first, last))
        return;
    ui_->DateEdit1->setText(first.toString(kDateFormat));
    ui_->DateEdit2->setText(last.toString(kDateFormat));
}

bool TFormFind::readInterval(QDate &start, QDate &end)
{
    return readDateBox(ui_->DateEdit1, start) && readDateBox(ui_->DateEdit2, end);
}

void TFormFind::rememberText()
{
    const QString text = ui_->cbText->currentText();
    if (text.isEmpty())
        return;
    // The duplicate check ignores case: "Tax" is not added when "tax" is already listed. New texts
    // go to the top.
    for (int i = 0; i < ui_->cbText->count(); ++i)
        if (ui_->cbText->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return;
    ui_->cbText->insertItem(0, text);
    ui_->cbText->setEditText(text);
}

void TFormFind::setSearching(bool on)
{
    // searching_ blocks a nested search and decides what Escape and closing do.
    searching_ = on;
    ui_->BtnFind->setEnabled(!on);
    ui_->BtnHelp->setEnabled(!on);
    ui_->ProgressBar1->setVisible(on);
    if (!on)
        ui_->StatusText->clear();
}

void TFormFind::search()
{
    // search can be reached again through processEvents inside the progress callback; this guard
    // stops a nested run.
    if (searching_)
        return;
    rememberText();
    ui_->BtnGo->setEnabled(false);
    ui_->LabelKol->clear();
    SearchCriteria criteria;
    // A bad date ends the search here, with the go button already disabled and the count cleared.
    if (!readInterval(criteria.start, criteria.end))
        return;
    criteria.text = ui_->cbText->currentText();
    criteria.caseSensitive = ui_->sbReg->isChecked();
    criteria.numberFrom = ui_->EditFrom->value();
    criteria.numberTo = ui_->EditTo->value();
    for (int i = 0; i < ui_->LBRec->count(); ++i)
        criteria.checked.push_back(ui_->LBRec->item(i)->checkState() == Qt::Checked);

    setSearching(true);
    // Cleared before each run so that a cancel from an earlier search does not stop this one.
    cancelled_ = false;
    int found = 0;
    try {
        found = OrderSearch::run(
            dm_, host_.ownOrganisation(), fields_, criteria, results_, [this](int index, int total, qint64 number) {
                ui_->ProgressBar1->setRange(0, qMax(1, total));
                ui_->ProgressBar1->setValue(index);
                ui_->StatusText->setText(QStringLiteral("Документ N %1").arg(number));
                QApplication::processEvents();
                return !cancelled_;
            });
    } catch (const kv::dbf::DbfError &e) {
        // The searching state is cleared first so the window can close, and the grid is refreshed
        // to show whatever the result table holds.
        setSearching(false);
        model_->refresh();
        ShowError(ui_->BtnFind, e.message());
        return;
    }
    setSearching(false);
    model_->refresh();
    // A close asked for during the search is carried out now that the search has unwound, and the
    // count is not reported.
    if (closeAfterSearch_) {
        closeWindow();
        return;
    }
    if (found == 0) {
        kv::common::ShowInfo(ui_->BtnFind, QStringLiteral("Не найдено ни одного документа по указанным условиям!!!"));
        return;
    }
    ui_->BtnGo->setEnabled(true);
    ui_->LabelKol->setText(QString::number(found));
    ui_->RxDBGrid1->setFocus();
    // The first row is selected so that Enter or the go button acts on it at once.
    ui_->RxDBGrid1->selectRow(0);
}

int TFormFind::resultCount() const
{
    return int(results_.count());
}

void TFormFind::goToFound()
{
    if (results_.count() == 0)
        return;
    const QModelIndex current = ui_->RxDBGrid1->currentIndex();
    // Without a current cell the first row is used; a record number of 0 means there is nothing to
    // show.
    const uint32_t recNo = results_.documentRecNo(current.isValid() ? current.row() : 0);
    if (recNo == 0)
        return;
    // journal_ is a QPointer, so a journal that has been closed reads as null here.
    if (!journal_) {
        kv::common::ShowWarning(ui_->BtnGo, QStringLiteral("Журнал документов закрыт: перейти к документу нельзя."));
        return;
    }
    host_.showFoundRecord(journal_, recNo);
}

void TFormFind::closeWindow()
{
    // Inside an MDI subwindow the host closes the window; as a top-level window it closes itself.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        host_.closeChild(this);
    else
        close();
}

void TFormFind::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a search stops it first; the window closes
    // once the walk has unwound.
    if (searching_) {
        cancelled_ = true;
        closeAfterSearch_ = true;
        event->ignore();
        return;
    }
    // The result table is released as the window closes; the destructor's close covers windows
    // that were never shown.
    results_.close();
    QWidget::closeEvent(event);
}

bool TFormFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The keyboard layout follows the settings: Russian for the text box, English for the two
        // number boxes.
        if (watched == ui_->cbText && settings_.russianForTexts)
            KeyboardService::switchTo(KeyboardService::Layout::Russian);
        else if ((watched == ui_->EditFrom || watched == ui_->EditTo) && settings_.englishForNumbers)
            KeyboardService::switchTo(KeyboardService::Layout::English);
    } else if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys of widgets in other windows pass through untouched.
        if (!widget || widget->window() != window())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // During a search Escape only sets cancelled_, which the progress callback reports;
        // otherwise it closes the window.
        if (key->key() == Qt::Key_Escape) {
            if (searching_)
                cancelled_ = true;
            else
                closeWindow();
            return true;
        }
        // Ctrl+Enter searches from any control of the window.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            search();
            return true;
        }
        // Plain Enter opens the found order on the grid, and searches from the text box when
        // FLFIND is set. On a button it presses it, and elsewhere it moves focus to the next
        // control. In each of these cases the key is consumed.
        if (enter && key->modifiers() == Qt::NoModifier) {
            if (watched == ui_->RxDBGrid1 || watched == ui_->RxDBGrid1->viewport()) {
                goToFound();
                return true;
            }
            if ((watched == ui_->cbText || watched == ui_->cbText->lineEdit()) && settings_.searchOnEnter) {
                search();
                return true;
            }
            if (auto *button = qobject_cast<QPushButton *>(watched)) {
                button->click();
                return true;
            }
            kv::common::EnterMovesFocus::focusNextInside(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::docs
