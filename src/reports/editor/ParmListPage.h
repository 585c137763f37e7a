#pragma once
// The "Параметры" tab: the parameter list and the controls of the selected
// parameter, with a help pane that explains the focused control.
#include "EntryListPage.h"
#include "ReportRecords.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kv::reports {

class ParmListPage : public EntryListPage {
    Q_OBJECT
public:
    ParmListPage(std::vector<InfoParm> &parms, QWidget *parent = nullptr);
    QString helpText() const;

protected:
    int entryCount() const override { return int(parms_.size()); }
    QString entryName(int index) const override { return parms_[size_t(index)].name; }
    int appendEntry() override;
    int removeAt(int index) override;
    int moveAt(int index, int delta) override;
    void showEntry(int index) override;

private:
    InfoParm *parm();

    std::vector<InfoParm> &parms_;
    bool loading_ = false;
    QLineEdit *name_, *msg_, *len_, *dec_, *list_;
    QComboBox *type_;
    QLabel *help_;
};

} // namespace kv::reports
