#pragma once
// The about window: the product, its links, and this computer's name, the
// user's name and the physical memory. Stays on top; Esc or "Закрыть"
// closes it and it is freed.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kv::app {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    void Execute();
    // The label-value text with the host facts.
    QString factsText() const;

    QLabel *LabelFacts;
    QPushButton *BitBtn1;
};

} // namespace kv::app
