#pragma once
// The payment order editor: one order laid out like the bank's paper form
// 0401060, filled from the record or from the defaults of a new order. It
// picks the payee, the banks and the budget code through the journal in
// its chooser role, offers a help prompt for nearly every field, composes
// the VAT phrase of the purpose, and stores or prints the order.
#include "DocsHost.h"
#include "OrderSettings.h"
#include "PaymentOrder.h"
#include "Table.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QMdiSubWindow;

namespace Ui {
class FormPP;
}

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class TFormPP : public QWidget {
    Q_OBJECT
public:
    // Opens the editor of an order: new (recNo ignored), a copy of record
    // recNo, or record recNo itself. An editor already open on
    // that record is brought to the front instead of a second one.
    static void Open(DocsHost &host, int ownOrg, uint32_t recNo, CardMode mode);

    ~TFormPP() override;

    CardMode mode() const { return mode_; }
    uint32_t recNo() const { return recNo_; }
    bool saveEnabled() const;

    // Commands of the buttons, also reachable by keys.
    void storeAndClose(); // "Записать": store and close
    void storeAndPrint(); // "Печать": store, stay open, print
    void closeWithoutStoring(); // "Закрыть": close without storing
    void insertVatPhrase(); // append the VAT phrase to the purpose
    void fillSingleTaxPayment(); // the single tax payment: payee and budget fields

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Side { Payer, Payee };

    explicit TFormPP(DocsHost &host);
    bool Execute(int ownOrg, uint32_t recNo, CardMode mode);
    void setUpControls();
    void fill(const kv::storage::PaymentOrder &order);
    // Reads the controls into an order; false (after a message at the
    // control at fault) when a value cannot be stored.
    bool collect(kv::storage::PaymentOrder &order);
    bool store();
    // The control that shows a field checked (OrderWarnings::controlName).
    QWidget *controlOf(const QString &field, QWidget *fallback) const;
    void closeEditor();
    void updateTitle();
    // Sizes the child window to the whole form, or to the area when that is
    // smaller (the form then scrolls).
    void fitIntoArea(QMdiSubWindow *sub);

    void showPayer(int code);
    void showPayee(int code, const QString &storedName);
    void showBank(Side side, int code);
    void fillAccounts(Side side, const QStringList &accounts, const QString &chosen);
    void rebuildVatChoices(int wantedIndex);
    double currentRate() const;
    // Keeps the VAT phrase the program composed in the purpose in step with
    // the sum and the rate; a phrase the user wrote is left to the checks.
    void followVatPhrase();
    void updateSumWords();

    // The code behind a name box (payee, payer's bank, payee's bank).
    int codeOf(const QLineEdit *target) const;
    // Opens the chooser of a kind for a box; its pick fills the box.
    void pick(DocKind kind, QLineEdit *target);
    void pickPayee();
    void applyPick(QLineEdit *target, const ChooserPick &picked);
    void openPrompt(const QString &name);

    DocsHost &host_;
    kv::storage::TDMform &dm_;
    std::unique_ptr<Ui::FormPP> ui_;
    OrderSettings settings_;
    // The order being edited: the controls show it, and the codes of the
    // payee and the banks, which no control holds, live only here.
    kv::storage::PaymentOrder order_;
    CardMode mode_ = CardMode::New;
    int ownOrg_ = 0;
    uint32_t recNo_ = 0;
    // The sum and rate the VAT phrase of the purpose was composed for.
    double phraseSum_ = 0;
    double phraseRate_ = 0;
    bool filling_ = false;
    bool closing_ = false;
    QPointer<QWidget> subWindow_;
};

} // namespace kv::docs
