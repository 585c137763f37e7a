#pragma once
// The card of one budget classification code (KBK). The code and its
// group come with the data and are shown read-only; a new card may enter
// them, since a code left empty could never be entered later.
#include "RecordCard.h"

#include <memory>

namespace Ui {
class FormSprKbkEdit;
}

namespace kv::docs {

class TFormSprKbkEdit : public RecordCard {
    Q_OBJECT
public:
    explicit TFormSprKbkEdit(DocsHost &host, QWidget *parent = nullptr);
    ~TFormSprKbkEdit() override;

    // A new code, a new one copied from the record, or the record itself. False when the record is not there (shown
    // already).
    bool Execute(uint32_t recNo, CardMode mode);

    void storeAndClose(); // "Записать"
    void closeWithoutStoring(); // "Закрыть"
    void printStoredCard(); // "Печать"

protected:
    void saveCard() override { storeAndClose(); }

private:
    bool newCodeAcceptable();

    std::unique_ptr<Ui::FormSprKbkEdit> ui_;
};

} // namespace kv::docs
