#pragma once
// Month interval boxes: start and end year spinners and month lists, step
// buttons, a menu of quarters, half-year, nine months, year (and, when
// asked, every month), and a label with the interval in words.
#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace kv::reports {

class MonthIntervalBox : public QWidget {
    Q_OBJECT
public:
    explicit MonthIntervalBox(bool monthItems, QWidget *parent = nullptr);

    // Six-digit texts, year then month.
    void setKeys(const QString &start, const QString &end);
    QString startKey() const;
    QString endKey() const;
    QDate startDate() const;
    QDate endDate() const; // the first day of the end month
    QSpinBox *startYear() const { return startYear_; }
    QComboBox *startMonth() const { return startMonth_; }
    QSpinBox *endYear() const { return endYear_; }
    QComboBox *endMonth() const { return endMonth_; }
    QLabel *label() const { return label_; }
    QToolButton *menuButton() const { return menu_; }
    // Sets both ends within the start year: months from..to.
    void setMonths(int from, int to);

private:
    void step(int which, int months);
    void refreshLabel();

    QSpinBox *startYear_, *endYear_;
    QComboBox *startMonth_, *endMonth_;
    QLabel *label_;
    QToolButton *menu_;
    bool updating_ = false;
};

} // namespace kv::reports
