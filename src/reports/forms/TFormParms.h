#pragma once
// "Параметры отчета": one row per parameter — a list for parameters with
// choices, a date box, or an edit box with the number mask — and
// "Продолжить" / "Отменить". On return every INIT holds what its control shows.
#include "ReportRecords.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;

namespace kv::reports {

class TFormParms : public QDialog {
    Q_OBJECT
public:
    TFormParms(std::vector<InfoParm> &parms, const QString &reportTitle, QWidget *parent = nullptr);

    // Shows the window; on return the INITs are rewritten whatever the button.
    bool Execute();
    // The controls' texts into the INITs.
    void collect();
    QWidget *control(int index) const { return controls_[size_t(index)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<InfoParm> &parms_;
    std::vector<QWidget *> controls_;
    std::vector<QLabel *> dateMessages_;
};

} // namespace kv::reports
