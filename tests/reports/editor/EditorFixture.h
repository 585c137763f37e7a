#pragma once
// A copy of the delivered root for the editor's windows: the report
// fixture with a widget application, callbacks that record what the
// windows would show, and the raw bytes of a definition record.
#include "EditorCallbacks.h"
#include "ReportFixture.h"
#include "Table.h"

#include <QApplication>

namespace kvtest {

inline void ensureWidgetApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

class EditorFixture : public ReportFixture {
protected:
    void SetUp() override
    {
        ensureWidgetApplication();
        ReportFixture::SetUp();
        callbacks.showError = [this](QWidget *, const QString &m) { errors << m; };
        callbacks.showWarning = [this](QWidget *, const QString &m) { shownWarnings << m; };
        callbacks.askYesNo = [this](QWidget *, const QString &q) {
            questions << q;
            return true;
        };
        callbacks.openFileName
            = [this](QWidget *, const QString &, const QStringList &, const QString &) { return chosenFile; };
        callbacks.openDocument = [this](const kv::reports::DocumentRequest &r) {
            documents.push_back(r);
            return nullptr;
        };
        callbacks.openExternal = [this](const QString &path) {
            external << path;
            return true;
        };
        callbacks.help = [this](const QString &topic) { helpTopics << topic; };
    }

    // Every field of a MASSOT record as stored: the record's bytes and, for
    // memo fields, the memo's bytes.
    std::map<QString, QByteArray> recordBytes(uint32_t recNo)
    {
        kv::dbf::Table t;
        t.open(dm->tablePath(QStringLiteral("DBF"), QStringLiteral("MASSOT")));
        t.go(recNo);
        std::map<QString, QByteArray> out;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const QString name = t.fieldName(i);
            out[name] = QByteArray::fromStdString(t.rawField(i));
            if (t.fieldType(name) == 'M')
                out[name + QStringLiteral(" (memo)")] = t.memoBytes(name);
        }
        return out;
    }

    uint32_t delivered(const QString &title) { return dm->reports().findTitle(title); }

    kv::reports::EditorCallbacks callbacks;
    QStringList errors, shownWarnings, questions, external, helpTopics;
    QString chosenFile;
    std::vector<kv::reports::DocumentRequest> documents;
};

} // namespace kvtest
