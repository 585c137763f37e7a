#pragma once
// The font-size box: the usual sizes, free entry, applied on Enter, on
// leaving the box and on choosing; a text that is no number means 10.
#include <QComboBox>

namespace kv::reports {

class FontSizeBox : public QComboBox {
    Q_OBJECT
public:
    explicit FontSizeBox(QWidget *parent = nullptr);
    static double parseSize(const QString &text);
    void showSize(double points);

signals:
    void sizeChosen(double points);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void apply();
};

} // namespace kv::reports
