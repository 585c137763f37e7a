#pragma once
// The "Период" button of the interval boxes: quarters, half-year, nine
// months and year, and (when asked) every month; a choice hands over the
// first and last month.
#include <QToolButton>
#include <functional>

namespace kv::reports {

QToolButton *MakePeriodMenuButton(QWidget *parent, const QString &objectName, bool monthItems,
    const std::function<void(int fromMonth, int toMonth)> &choose);

} // namespace kv::reports
