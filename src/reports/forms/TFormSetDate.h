#pragma once
// "Установить интервал дат": a month interval with its steps and menu; an
// end after the upper limit is refused with a message.
#include <QDialog>

namespace kv::reports {

class MonthIntervalBox;

class TFormSetDate : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetDate(QWidget *parent = nullptr);

    // start and end: six-digit year-month texts, rewritten on return;
    // limit: an upper month (six digits) or empty.
    bool Execute(QString &start, QString &end, const QString &limit = QString());
    MonthIntervalBox *box() const { return box_; }
    // "Установить": closes confirmed unless the end passes the limit.
    void confirm();

private:
    MonthIntervalBox *box_;
    QString limit_;
};

} // namespace kv::reports
