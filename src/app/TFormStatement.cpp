/*
 * Shows the result of a bank statement import as a dialog. It has a summary line with the plan's
 * counts and the number of orders marked executed, a table of incoming payments, and a table of
 * debits that have no order in the journal. Both tables are filled once from the plan and cannot
 * be edited.
 */
#include "TFormStatement.h"

#include "OrderDocument.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::app {

namespace {

QString money(qint64 kopecks)
{
    // Splits kopecks into roubles and two-digit kopecks: 123456 gives "1234.56", and 5 gives
    // "0.05".
    return QStringLiteral("%1.%2").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

QTableWidget *table(const QStringList &captions, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(captions.size()), parent);
    t->setHorizontalHeaderLabels(captions);
    // The table is read-only, selects whole rows, hides row numbers, and lets the last column take
    // the spare width.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void addRow(QTableWidget *t, const QStringList &cells)
{
    // Appends a row at the end and fills it cell by cell from the left.
    const int row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

} // namespace

TFormStatement::TFormStatement(const kv::bank::StatementImport::Plan &plan, int marked, QWidget *parent)
    : QDialog(parent)
{
    using kv::bank::OrderDocument;
    setObjectName(QStringLiteral("TFormStatement"));
    setWindowTitle(QStringLiteral("Выписка банка"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("LabelSummary"));
    summary_->setWordWrap(true);
    QString text = QStringLiteral("Документов в выписке: %1. Найдено наших поручений: %2, отмечено исполненными: %3.")
                       .arg(plan.entries)
                       .arg(plan.matches.size())
                       .arg(marked);
    const QString none = kv::bank::StatementImport::nothingMatched(plan);
    // A non-empty text from nothingMatched goes on its own line, with a full stop added.
    if (!none.isEmpty())
        text += QLatin1Char('\n') + none + QLatin1Char('.');
    summary_->setText(text);
    layout->addWidget(summary_);

    layout->addWidget(new QLabel(QStringLiteral("Поступления на счет"), this));
    incoming_
        = table({QStringLiteral("Номер"), QStringLiteral("Дата"), QStringLiteral("Поступило"), QStringLiteral("Сумма"),
                    QStringLiteral("Плательщик"), QStringLiteral("ИНН"), QStringLiteral("Назначение платежа")},
            this);
    incoming_->setObjectName(QStringLiteral("GridIncoming"));
    for (const auto &in : plan.incoming)
        addRow(incoming_,
            {in.number, OrderDocument::dateText(in.date), OrderDocument::dateText(in.received), money(in.kopecks),
                in.payer, in.payerInn, in.purpose});
    // Stretch factors 3 and 1 give the incoming table three quarters of the spare height and the
    // unmatched table one quarter.
    layout->addWidget(incoming_, 3);

    layout->addWidget(new QLabel(QStringLiteral("Списания, которым нет поручения в журнале"), this));
    unmatched_ = table({QStringLiteral("Номер"), QStringLiteral("Дата"), QStringLiteral("Сумма"),
                           QStringLiteral("Получатель"), QStringLiteral("Назначение платежа")},
        this);
    unmatched_->setObjectName(QStringLiteral("GridUnmatched"));
    for (const auto &doc : plan.unmatched) {
        // The payee is taken from "Получатель1", or from "Получатель" when that field is empty.
        const QString payee = doc.value(QStringLiteral("Получатель1"));
        addRow(unmatched_,
            {doc.value(QStringLiteral("Номер")), doc.value(QStringLiteral("Дата")), doc.value(QStringLiteral("Сумма")),
                payee.isEmpty() ? doc.value(QStringLiteral("Получатель")) : payee,
                doc.value(QStringLiteral("НазначениеПлатежа"))});
    }
    layout->addWidget(unmatched_, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The Close button has the reject role, so pressing it emits rejected and closes the dialog,
    // which then deletes itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(900, 500);
}

QString TFormStatement::summary() const
{
    return summary_->text();
}

} // namespace kv::app
