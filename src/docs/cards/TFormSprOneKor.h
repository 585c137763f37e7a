#pragma once
// The editor of one entry of a unified-reference list ("Корректировка"):
// its code and its name.
#include "CardWindow.h"

#include <QPointer>
#include <memory>

class QPushButton;

namespace kv::docs {

class SprOneEntries;
class TFormSprOne;

class TFormSprOneKor : public CardWindow {
    Q_OBJECT
public:
    explicit TFormSprOneKor(DocsHost &host, QWidget *parent = nullptr);
    ~TFormSprOneKor() override;

    // recNo: the list's current entry; list: the list window told of the
    // stored entry (may be null); opened as `mode` says;
    // codeLength and codeKind ("N" or "C") as SYSFILE gives them.
    // False when the entry is not there or the code kind is unknown.
    bool Execute(uint32_t recNo, TFormSprOne *list, CardMode mode, int codeLength, const QString &codeKind,
        const QString &listKey);

    void storeAndClose(); // "Записать"
    void closeWithoutStoring(); // "Закрыть"

    CardMode mode() const { return mode_; }
    uint32_t recNo() const { return recNo_; }

protected:
    void saveCard() override { storeAndClose(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows "Повторение кода!" when another entry of the list has the code.
    bool codeRepeated();
    void checkCodeAfterLeaving();

    std::unique_ptr<SprOneEntries> entries_;
    QPointer<TFormSprOne> list_;
    QLineEdit *EditCode = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    CardMode mode_ = CardMode::New;
    uint32_t recNo_ = 0;
};

} // namespace kv::docs
