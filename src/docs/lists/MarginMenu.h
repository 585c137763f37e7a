#pragma once
// A menu with a painted left margin carrying a vertical caption in white bold
// "Courier New" on a green gradient: "Поиск" on the key menus, "Фильтр" on
// the filter menu.
#include <QMenu>
#include <QString>

namespace kv::docs {

class MarginMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kMarginWidth = 20;

    explicit MarginMenu(const QString &marginCaption, QWidget *parent = nullptr);
    const QString &marginCaption() const { return marginCaption_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString marginCaption_;
};

} // namespace kv::docs
