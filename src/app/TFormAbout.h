#pragma once
// The about window: the product with its version, the data root, the
// licence, the web site when one is set, and this computer's name, the
// user's name and the physical memory. Stays on top; Esc or "Закрыть"
// closes it and it is freed.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kv::app {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    // site: the web site's address, none when empty.
    TFormAbout(const QString &dataRoot, const QString &site, QWidget *parent = nullptr);
    void Execute();
    // The label-value text with the host facts.
    QString factsText() const;

    QLabel *LabelFacts;
    QPushButton *BitBtn1;
};

} // namespace kv::app
