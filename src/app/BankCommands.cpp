#include "BankCommands.h"

#include "BikDirectory.h"
#include "BikImport.h"
#include "DbfError.h"
#include "ExchangeError.h"
#include "ExchangeText.h"
#include "MessageDialogs.h"
#include "OrderCheck.h"
#include "OrderDocument.h"
#include "OrderExport.h"
#include "OrderParty.h"
#include "StatementImport.h"
#include "TDMform.h"
#include "TFormStatement.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QProgressDialog>
#include <QPushButton>

namespace kv::app {

using kv::common::AskYesNo;
using kv::common::ShowError;
using kv::common::ShowInfo;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw kv::bank::ExchangeError(QStringLiteral("Не могу открыть файл %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

QString textDir(kv::storage::TDMform &dm)
{
    return QDir(dm.root()).filePath(QStringLiteral("TXT"));
}

// At most a screenful of lines.
QStringList screenful(QStringList lines, const QString &moreCaption)
{
    if (lines.size() > 10) {
        const qsizetype more = lines.size() - 10;
        lines = lines.mid(0, 10);
        lines << moreCaption.arg(more);
    }
    return lines;
}

// What makes a bank reject orders outright: none of them is sent then.
QStringList rejectionsOf(const std::vector<kv::storage::PaymentOrder> &orders)
{
    QStringList lines;
    for (const auto &o : orders)
        for (const auto &note : kv::docs::OrderCheck::rejections(o))
            lines
                << QStringLiteral("№ %1 от %2: %3").arg(o.num).arg(kv::bank::OrderDocument::dateText(o.dat), note.text);
    return screenful(lines, QStringLiteral("и еще причин: %1"));
}

// The warnings of the orders to send, at most a screenful.
QStringList warningsOf(kv::storage::TDMform &dm, const std::vector<kv::storage::PaymentOrder> &orders)
{
    QStringList lines;
    for (const auto &o : orders) {
        const auto payer = kv::docs::OrderParty::read(dm, o.orgPlat, o.bankPlat, o.rsPlat);
        const auto payee = kv::docs::OrderParty::read(dm, o.orgPol, o.bankPol, o.rsPol);
        for (const auto &note : kv::docs::OrderCheck::check(o, payer, payee))
            lines
                << QStringLiteral("№ %1 от %2: %3").arg(o.num).arg(kv::bank::OrderDocument::dateText(o.dat), note.text);
    }
    return screenful(lines, QStringLiteral("и еще предупреждений: %1"));
}

// Runs the work; a file or table it refuses is shown at the anchor and
// gives false.
template <class Work> bool refusalShown(QWidget *anchor, Work work)
{
    try {
        return work();
    } catch (const kv::bank::ExchangeError &e) {
        ShowError(anchor, e.message());
    } catch (const kv::dbf::DbfError &e) {
        ShowError(anchor, e.message());
    }
    return false;
}

} // namespace

bool BankCommands::askInterval(QWidget *parent, QDate &from, QDate &to)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TFormBankPeriod"));
    dialog.setWindowTitle(QStringLiteral("Выгрузка в банк"));
    auto *form = new QFormLayout(&dialog);
    const QDate today = QDate::currentDate();
    auto *fromEdit = new QDateEdit(QDate(today.year(), today.month(), 1), &dialog);
    auto *toEdit = new QDateEdit(today, &dialog);
    for (QDateEdit *edit : {fromEdit, toEdit}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    fromEdit->setObjectName(QStringLiteral("DateFrom"));
    toEdit->setObjectName(QStringLiteral("DateTo"));
    form->addRow(QStringLiteral("Поручения с"), fromEdit);
    form->addRow(QStringLiteral("по"), toEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выгрузить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    from = fromEdit->date();
    to = toEdit->date();
    if (to < from)
        std::swap(from, to);
    return true;
}

bool BankCommands::exportOrders(QWidget *anchor, kv::storage::TDMform &dm, int org, const QList<uint32_t> &recNos,
    const QDate &from, const QDate &to, const QString &path)
{
    using kv::bank::OrderExport;
    return refusalShown(anchor, [&] {
        const auto orders = recNos.isEmpty() ? OrderExport::select(dm, OrderExport::Selection {org, {}, from, to})
                                             : OrderExport::records(dm, recNos);
        if (orders.empty()) {
            ShowError(anchor, QStringLiteral("Нет платежных поручений для выгрузки"));
            return false;
        }
        const QStringList rejected = rejectionsOf(orders);
        if (!rejected.isEmpty()) {
            ShowError(anchor,
                QStringLiteral("Банк не примет эти поручения, выгрузка не выполнена:\n%1")
                    .arg(rejected.join(QLatin1Char('\n'))));
            return false;
        }
        const QStringList warnings = warningsOf(dm, orders);
        if (!warnings.isEmpty()
            && !AskYesNo(anchor,
                QStringLiteral("Предупреждения:\n%1\n\nВыгрузить поручения в банк?")
                    .arg(warnings.join(QLatin1Char('\n')))))
            return false;
        OrderExport::write(dm, OrderExport::list(orders), recNos.isEmpty() ? from : QDate(),
            recNos.isEmpty() ? to : QDate(), QDateTime::currentDateTime(), path);
        ShowInfo(anchor,
            QStringLiteral("Выгружено платежных поручений: %1\nФайл: %2")
                .arg(orders.size())
                .arg(QDir::toNativeSeparators(path)));
        return true;
    });
}

bool BankCommands::exportOrdersAsk(QWidget *anchor, kv::storage::TDMform &dm, int org, const QList<uint32_t> &recNos,
    const QDate &from, const QDate &to)
{
    const QString proposed = QDir(textDir(dm)).filePath(kv::bank::OrderExport::proposedName(org, QDate::currentDate()));
    const QString path = QFileDialog::getSaveFileName(anchor, QStringLiteral("Выгрузка платежных поручений в банк"),
        proposed, QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
    return !path.isEmpty() && exportOrders(anchor, dm, org, recNos, from, to, path);
}

TFormStatement *BankCommands::importStatement(QWidget *anchor, kv::storage::TDMform &dm, int org, const QString &path)
{
    using kv::bank::StatementImport;
    TFormStatement *report = nullptr;
    refusalShown(anchor, [&] {
        const auto statement = kv::bank::ExchangeText::read(readFile(path));
        const StatementImport::Plan plan = StatementImport::plan(dm, org, statement);
        const int marked = StatementImport::apply(dm, plan);
        report = new TFormStatement(plan, marked, anchor ? anchor->window() : nullptr);
        report->show();
        return true;
    });
    return report;
}

TFormStatement *BankCommands::importStatementAsk(QWidget *anchor, kv::storage::TDMform &dm, int org)
{
    const QString path = QFileDialog::getOpenFileName(anchor, QStringLiteral("Выписка банка"), textDir(dm),
        QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
    return path.isEmpty() ? nullptr : importStatement(anchor, dm, org, path);
}

bool BankCommands::importBik(QWidget *anchor, kv::storage::TDMform &dm, const QString &path)
{
    using kv::bank::BikImport;
    return refusalShown(anchor, [&] {
        const auto directory = kv::bank::BikDirectory::read(readFile(path));
        const BikImport::Plan plan = BikImport::plan(dm, directory);
        if (plan.empty()) {
            ShowInfo(anchor,
                QStringLiteral("Справочник банков уже совпадает со справочником БИК.\n") + BikImport::summary(plan));
            return false;
        }
        if (!AskYesNo(anchor,
                QStringLiteral("Справочник БИК от %1:\n%2\n\nЗаписать изменения в справочник банков?")
                    .arg(kv::bank::OrderDocument::dateText(plan.date), BikImport::summary(plan))))
            return false;
        QProgressDialog progress(QStringLiteral("Запись справочника банков..."), QString(), 0, 100, anchor);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        BikImport::apply(dm, plan, [&](int percent) { progress.setValue(percent); });
        return true;
    });
}

bool BankCommands::importBikAsk(QWidget *anchor, kv::storage::TDMform &dm)
{
    const QString path = QFileDialog::getOpenFileName(anchor, QStringLiteral("Справочник БИК Банка России"),
        textDir(dm), QStringLiteral("Справочник БИК (*.xml *.zip);;Все файлы (*)"));
    return !path.isEmpty() && importBik(anchor, dm, path);
}

} // namespace kv::app
