#pragma once
// The card of one bank (SPR_BANK): name, correspondent account, BIK,
// settlement and contacts.
#include "RecordCard.h"

#include <memory>

namespace Ui {
class FormSprBankEdit;
}

namespace kv::docs {

class TFormSprBankEdit : public RecordCard {
    Q_OBJECT
public:
    explicit TFormSprBankEdit(DocsHost &host, QWidget *parent = nullptr);
    ~TFormSprBankEdit() override;

    // A new bank, a new one copied from the record, or the record itself. False when the record is not there (shown
    // already).
    bool Execute(uint32_t recNo, CardMode mode);

    void storeAndClose(); // "Записать"
    void closeWithoutStoring(); // "Закрыть"
    void printStoredCard(); // "Печать"

    int code() const { return code_; }

protected:
    void saveCard() override { storeAndClose(); }

private:
    std::unique_ptr<Ui::FormSprBankEdit> ui_;
    int code_ = 0;
};

} // namespace kv::docs
