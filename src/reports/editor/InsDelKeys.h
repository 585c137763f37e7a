#pragma once
// Ins and Del on a list: Ins adds an entry, Del deletes the current one.
// Installs itself on the list, which owns it.
#include <QObject>
#include <functional>

class QWidget;

namespace kv::reports {

class InsDelKeys : public QObject {
public:
    InsDelKeys(QWidget *list, std::function<void()> insert, std::function<void()> remove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> insert_, remove_;
};

} // namespace kv::reports
