/*
 * Gives each test its own copy of the delivered root and an opened data module over it. Tests then
 * add payment orders with addOrders and report definitions with addDefinition, and only then call
 * run. The fixture's dm, warnings and added counter are shared across the calls of one test. The
 * free helpers build stored field text and RTF, and read the tables and cell texts back out of a
 * finished report document.
 */
#pragma once
// A copy of the delivered root with payment orders of the own
// organisation (code 1) and report definitions made for one test.
#include "DeliveredRoot.h"
#include "ReportDefinitions.h"
#include "ReportRun.h"
#include "TDMform.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>
#include <map>

namespace kvtest {

// One payment order row. addOrders writes each member to its own PP column. org defaults to 1,
// which is the organisation run treats as its own, so an order with any other org falls outside a
// report.
struct Order {
    int num;
    QDate date;
    double sum;
    QString payee;
    QString status = QString();
    QString kbk = QString();
    int org = 1;
};

// Text as RTF, every Cyrillic letter as a Unicode escape.
inline QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + "?";
    return out;
}

// One line of a field list in the stored format.
inline QString fieldText(const QString &attrs, const QString &formula)
{
    // The formula is closed by the "<\Formula>" line and followed by a blank line. A failure case
    // in the tests leaves this closing line out on purpose.
    return attrs + QStringLiteral("\r\n<Formula>\r\n") + formula + QStringLiteral("\r\n<\\Formula>\r\n\r\n");
}

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text documents need a GUI application object. One is made per process and is never
        // deleted. argc and argv are static because QGuiApplication keeps referring to them after
        // its constructor returns.
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char *argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        root = dir.path(QStringLiteral("root"));
        // A failed ASSERT in SetUp stops the test before any body code runs against a half-built
        // root.
        ASSERT_TRUE(copyDeliveredRoot(root));
        dm = std::make_unique<kv::storage::TDMform>(root);
        dm->OpenAll();
    }

    void addOrders(const std::vector<Order> &orders)
    {
        auto &t = dm->TablePp;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), t);
        for (const Order &o : orders) {
            t.append();
            t.setNumber(QStringLiteral("NUM"), o.num);
            t.setDate(QStringLiteral("DAT"), o.date);
            t.setNumber(QStringLiteral("SUM"), o.sum);
            t.setText(QStringLiteral("NAME_POL"), o.payee);
            t.setNumber(QStringLiteral("ORG_PLAT"), o.org);
            t.setText(QStringLiteral("STATUS"), o.status);
            t.setText(QStringLiteral("P4"), o.kbk);
            // Each order is posted on its own, so a later append starts a new record.
            t.post();
        }
    }

    // Appends a definition; returns it as the service reads it.
    kv::reports::ReportDefinition addDefinition(const std::map<QString, QVariant> &values)
    {
        auto &t = dm->TableOt;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
        t.append();
        t.setText(QStringLiteral("ID"), QStringLiteral("OT"));
        t.setText(QStringLiteral("ID_OT"), QStringLiteral("SP"));
        t.setText(QStringLiteral("FILE"), QStringLiteral("PP"));
        t.setNumber(QStringLiteral("TYPEDAT"), 1);
        // Each definition of a test gets its own number: 901, then 902, and so on.
        t.setNumber(QStringLiteral("NO_OT"), 900 + int(++added));
        t.setText(QStringLiteral("NAMEOT"), QStringLiteral("Проба"));
        t.setNumber(QStringLiteral("STRLIST"), 100);
        // The caller's values are set after the defaults above, so any of those defaults can be
        // overridden.
        for (const auto &[name, v] : values)
            t.setValue(name, v);
        t.post();
        // The definition is re-read by record number, so the caller sees the stored form and not
        // the raw values. The result is dereferenced without a check.
        return *dm->reports().read(t.recNo());
    }

    // Record number of the order with this number, or 0.
    uint32_t orderRecord(int num)
    {
        // A local table is used so that the position of the module's TablePp is not moved.
        kv::dbf::Table t;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), t);
        for (bool ok = t.first(); ok; ok = t.next())
            if (t.integer(QStringLiteral("NUM")) == num)
                return t.recNo();
        return 0;
    }

    kv::reports::ReportRunResult run(
        const kv::reports::ReportDefinition &d, QDate from, QDate to, kv::reports::ReportRunOptions o = {})
    {
        o.from = from;
        o.to = to;
        // A zero organisation counts as unset and becomes 1, which matches Order's default org.
        if (o.ownOrganisation == 0)
            o.ownOrganisation = 1;
        // The caller's warning handler is always replaced by one that collects into warnings, and
        // from and to are always overwritten.
        o.warning = [this](const QString &w) { warnings << w; };
        kv::reports::ReportRun r(*dm, d);
        return r.run(o);
    }

    ScratchDir dir;
    QString root;
    std::unique_ptr<kv::storage::TDMform> dm;
    QStringList warnings;
    uint32_t added = 0;
};

// The tables of a document in order, and their plain texts.
inline std::vector<QTextTable *> tablesOf(QTextDocument &doc)
{
    std::vector<QTextTable *> out;
    // Only direct children of the root frame are taken. Tables nested inside cells are not
    // returned.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            out.push_back(t);
    return out;
}

inline QString cellText(QTextTable *t, int row, int column)
{
    const QTextTableCell c = t->cellAt(row, column);
    QTextCursor a = c.firstCursorPosition(), b = c.lastCursorPosition();
    // The selection spans the whole cell. If the cell has several paragraphs, selectedText joins
    // them with U+2029 rather than a newline.
    a.setPosition(b.position(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

} // namespace kvtest
