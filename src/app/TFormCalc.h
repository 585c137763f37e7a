#pragma once
// The formula calculator ("Формульный калькулятор"): lines of the
// algorithm language typed on the left, their values on the right in the
// style of their type. Stays on top and is not modal; one per program.
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace kv::lang {
class WorkstationSession;
}

namespace kv::app {

class TFormCalc : public QWidget {
    Q_OBJECT
public:
    TFormCalc(const kv::lang::WorkstationSession *session, QWidget *parent = nullptr);
    static TFormCalc *instance(const kv::lang::WorkstationSession &session, QWidget *parent);

    void Execute();
    // "Расчитать"; the compile error, if any, is shown in a message box.
    void Calculate();
    QString resultsText() const;
    QString lastType() const { return lastType_; }

    QTextEdit *RichEdit1;
    QTextEdit *RichEdit2;
    QLabel *LabelType;
    QPushButton *BitBtnCalc, *BitBtnClear, *BitBtnHelp, *BitBtnClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const kv::lang::WorkstationSession *session_;
    QString lastType_;
};

} // namespace kv::app
