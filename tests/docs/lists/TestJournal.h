#pragma once
// A journal stand-in for the windows of this library: it reads its column
// list as a journal does (per-user copy, fields of the kind's table) and
// counts what the columns window asks of it.
#include "ColumnListText.h"
#include "ColumnsOwner.h"
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "TDMform.h"

#include <QWidget>

namespace kvtest {

class TestJournal : public QWidget, public kv::docs::ColumnsOwner {
public:
    TestJournal(kv::storage::TDMform &dm, int user, const QString &kind, const QString &table)
        : dm_(dm)
        , user_(user)
        , kind_(kind)
    {
        setObjectName(QStringLiteral("FormDoc") + kind);
        table_.open(dm.tablePath(QStringLiteral("DBF"), table));
        reopenList();
        reopened = 0;
        // As a journal does: stored columns of its kind build the list anew.
        QObject::connect(
            &dm.listSettings(), &kv::storage::ListSettingsService::columnsChanged, this, [this](const QString &kind) {
                if (kind == kind_)
                    reopenList();
            });
    }

    QString journalCaption() const override { return QStringLiteral("Платежные поручения"); }
    QString kind() const override { return kind_; }
    const std::vector<kv::docs::InfoList> &columns() const override { return columns_; }
    void setColumns(std::vector<kv::docs::InfoList> columns) override
    {
        columns_ = std::move(columns);
        ++columnsSet;
    }
    void reopenList()
    {
        kv::dbf::Table &forms = dm_.listSettings().forms();
        columns_.clear();
        if (kv::docs::FormsLookup::columnListForUser(forms, kind_, user_))
            columns_ = kv::docs::ColumnListText::decode(
                forms.text(QStringLiteral("LIST")), kind_, kv::docs::ColumnListText::fieldsOf(table_));
        ++reopened;
    }

    QStringList fieldNames() const
    {
        QStringList names;
        for (const auto &c : columns_)
            names << c.fieldName;
        return names;
    }

    int columnsSet = 0;
    int reopened = 0;

private:
    kv::storage::TDMform &dm_;
    int user_;
    QString kind_;
    kv::dbf::Table table_;
    std::vector<kv::docs::InfoList> columns_;
};

} // namespace kvtest
