#pragma once
// Day interval boxes: two dates, a menu of quarters, half-year, nine
// months, year and months of the start date's year, and a label with the
// range. An end before the start is set to the start when the end box is left.
#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;
class QToolButton;

namespace kv::reports {

class DayIntervalBox : public QWidget {
    Q_OBJECT
public:
    explicit DayIntervalBox(QWidget *parent = nullptr);

    void setDates(const QDate &from, const QDate &to);
    QDate from() const;
    QDate to() const;
    QDateEdit *fromEdit() const { return from_; }
    QDateEdit *toEdit() const { return to_; }
    QLabel *label() const { return label_; }
    QToolButton *menuButton() const { return menu_; }
    // Both dates within the start date's year: from day.month to day.month.
    void setRange(int fromMonth, int toMonth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshLabel();

    QDateEdit *from_, *to_;
    QLabel *label_;
    QToolButton *menu_;
};

} // namespace kv::reports
