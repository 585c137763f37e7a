#pragma once
// A tab with a list of entries on the left (names), the buttons
// "Вверх", "Вниз", "Добавить", "Удалить" under it, Ins and Del on the
// list, and the selected entry's controls on the right. Subclasses say
// what an entry is.
#include <QWidget>

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace kv::reports {

class EntryListPage : public QWidget {
    Q_OBJECT
public:
    explicit EntryListPage(const QString &objectName, QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    int current() const;
    void select(int index);
    // Re-reads the names and selects the first entry.
    void reload();

    void addEntry();
    void deleteEntry();
    void moveEntry(int delta);

signals:
    void edited();

protected:
    virtual int entryCount() const = 0;
    virtual QString entryName(int index) const = 0;
    virtual int appendEntry() = 0; // returns the new entry's position
    virtual int removeAt(int index) = 0; // returns the position to select
    virtual int moveAt(int index, int delta) = 0;
    virtual void showEntry(int index) = 0; // -1: none
    // The right-hand side, filled by the subclass.
    QVBoxLayout *detail() const { return detail_; }
    void renameCurrent(const QString &name);

private:
    void refillNames(int select);

    QListWidget *list_;
    QVBoxLayout *detail_;
};

} // namespace kv::reports
