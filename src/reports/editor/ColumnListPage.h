#pragma once
// The "Реквизиты" tab (output fields) and the "Суммирование" tab (sum
// fields): the field list and the controls of the selected field. Every
// control writes into the field when the user changes it, so a field that
// is only looked at stays as it was read.
#include "EntryListPage.h"
#include "ReportRecords.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kv::reports {

class AlgorithmEditor;

class ColumnListPage : public EntryListPage {
    Q_OBJECT
public:
    // outputFields: "Реквизиты"; else "Суммирование". kind: ID_OT.
    ColumnListPage(std::vector<InfoColumn> &fields, bool outputFields, const QString &kind, QWidget *parent = nullptr);

    AlgorithmEditor *formulaEditor() const { return formula_; }
    // Text of the status line for the formula editor's caret.
    QString caretText() const;

signals:
    void caretMoved(const QString &text);
    void checkRequested();

protected:
    int entryCount() const override { return int(fields_.size()); }
    QString entryName(int index) const override;
    int appendEntry() override;
    int removeAt(int index) override;
    int moveAt(int index, int delta) override;
    void showEntry(int index) override;

private:
    InfoColumn *field();
    void fillFormats(const InfoColumn &f);
    void updateEnabling(const InfoColumn *f);
    void showNumberBox(const InfoColumn &f);

    std::vector<InfoColumn> &fields_;
    bool outputs_;
    QString kind_;
    bool loading_ = false;
    QLineEdit *name_, *group_ = nullptr, *len_, *dec_, *number_, *excelList_ = nullptr, *excelCell_ = nullptr;
    QComboBox *type_, *format_, *output_, *align_ = nullptr, *valign_ = nullptr, *object_ = nullptr;
    QCheckBox *sort_ = nullptr, *keyGroup_ = nullptr, *keyItog_ = nullptr, *sum_, *sumPage_ = nullptr,
              *sumReport_ = nullptr;
    AlgorithmEditor *formula_;
};

} // namespace kv::reports
