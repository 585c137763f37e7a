#pragma once
// The card of one organisation (SPR_ORG): counterparties and own
// organisations alike, with up to five bank accounts and cash desks.
#include "RecordCard.h"

#include <QString>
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

    // Fills the card: mode "n" a new organisation, "c" a new one copied
    // from the record, "k" the record itself. False when the record is not
    // there (the reason has been shown); the card is then not to be shown.
    bool Execute(uint32_t recNo, const QString &mode);

    void BitBtn1Click(); // "Записать"
    void BitBtn2Click(); // "Закрыть"
    void BitBtnPrintClick(); // "Печать"

    int code() const { return code_; }

protected:
    void saveCard() override { BitBtn1Click(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearCard();
    void loadRecord();
    void writeRecord();
    void setupBankPair(int n);
    void setBank(int n, int code);
    void chooseBank(int n);
    void showBankDetails(int n);
    // Warnings of the INN, the KPP and each account against its bank.
    void warnRequisites();
    QLineEdit *bankEdit(int n) const;

    std::unique_ptr<Ui::FormSprOrgEdit> ui_;
    QButtonGroup *form_ = nullptr; // RzRadioGroup1: FORM
    QButtonGroup *taxForm_ = nullptr; // RzRadioGroup2: TYPENO and NALOG
    int code_ = 0;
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
