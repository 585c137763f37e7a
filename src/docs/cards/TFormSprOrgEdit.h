#pragma once
// The card of one organisation (SPR_ORG): counterparties and own
// organisations alike, with up to five bank accounts and cash desks.
#include "RecordCard.h"

#include <QString>
#include <array>
#include <memory>

class QButtonGroup;

namespace Ui {
class FormSprOrgEdit;
}

namespace kv::docs {

class TFormSprOrgEdit : public RecordCard {
    Q_OBJECT
public:
    explicit TFormSprOrgEdit(DocsHost &host, QWidget *parent = nullptr);
    ~TFormSprOrgEdit() override;

    // Fills the card: a new organisation, a new one copied from the
    // record, or the record itself. False when the record is not
    // there (the reason has been shown); the card is then not to be shown.
    bool Execute(uint32_t recNo, CardMode mode);

    void storeAndClose(); // "Записать"
    void closeWithoutStoring(); // "Закрыть"
    void printStoredCard(); // "Печать"

    int code() const { return code_; }
    // The bank of account n (1..5): its code, or 0 for none. Setting it
    // shows the bank's name, and its BIK and account in the hint.
    int bankCode(int n) const { return bankCodes_[size_t(n - 1)]; }
    void setBank(int n, int code);

protected:
    void saveCard() override { storeAndClose(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearCard();
    void loadRecord();
    void writeRecord();
    void setupBankPair(int n);
    void chooseBank(int n);
    void showBankDetails(int n);
    // Warnings of the INN, the KPP and each account against its bank.
    void warnRequisites();
    QLineEdit *bankEdit(int n) const;

    std::unique_ptr<Ui::FormSprOrgEdit> ui_;
    QButtonGroup *form_ = nullptr; // RzRadioGroup1: FORM
    QButtonGroup *taxForm_ = nullptr; // RzRadioGroup2: TYPENO and NALOG
    int code_ = 0;
    std::array<int, 5> bankCodes_ {};
    // Values kept when the card has no choice for them (a FORM or TYPENO
    // outside the radio items): saving an unchanged card keeps them.
    int storedForm_ = 0, storedTypeNo_ = 0;
    QString storedNalog_;
    // The tax form is written from the radio items for a new card, or once
    // the user chose an item; otherwise an empty NALOG would become
    // "Доходы" just by opening and saving the card.
    bool taxFormChosen_ = false;
};

} // namespace kv::docs
