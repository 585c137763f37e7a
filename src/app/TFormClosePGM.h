#pragma once
// The exit confirmation: a borderless window in the outline of its
// picture with "Да" and "Нет". It can be dragged by any point. True only
// for "Да"; "Нет", Esc, Alt+F4 and any other way of closing give false.
#include <QDialog>
#include <QImage>

class QPushButton;

namespace kv::app {

class TFormClosePGM : public QDialog {
    Q_OBJECT
public:
    explicit TFormClosePGM(QWidget *parent = nullptr);
    bool Execute();

    QPushButton *BitBtnYes;
    QPushButton *BitBtnNo;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

} // namespace kv::app
