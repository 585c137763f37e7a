// The rich-text layer on report-sized documents: a table of N rows built
// through DocumentBuilder and TableData as the report engine builds it,
// saved as RTF and in the native format, loaded back from both, and laid
// out on A4 pages. Each step is timed at 1 000 and 10 000 rows; the ratio
// of the two shows whether the cost grows linearly (10 would be linear).
// Laying out and painting every page are also timed through Qt's own
// document layout, the peer; showing the document in an editor until its
// first page is drawn is timed against the same table held in one piece.
//   bench/run richtext [--rows N] [--repeat K]
#include "DocumentBuilder.h"
#include "NativeReader.h"
#include "NativeWriter.h"
#include "PrintLayout.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TableData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPicture>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

using namespace kv::reports;

namespace {

// Best of K runs: the machine is shared, the minimum is the stable figure.
double timeIt(int repeat, const std::function<void()> &step)
{
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// The same, for steps that time a part of themselves: the least of the
// times they return.
double timeSpan(int repeat, const std::function<double()> &step)
{
    double best = 1e9;
    for (int i = 0; i < repeat; ++i)
        best = std::min(best, step());
    return best;
}

// A payment-order register: a two-row heading with merged cells, body
// rows, and a coloured totals row merged up to the sum column.
void buildReport(QTextDocument &doc, int rows)
{
    DocumentBuilder b(doc);
    QTextCharFormat title;
    title.setFontFamilies(QStringList {QStringLiteral("Arial")});
    title.setFontPointSize(14);
    title.setFontWeight(QFont::Bold);
    b.addParagraph(QStringLiteral("Реестр платежных поручений за период"), title, Qt::AlignHCenter);
    TableData t({40, 80, 260, 100, 220});
    const int h0 = t.addRow(), h1 = t.addRow();
    const char16_t *heads[] = {u"№", u"Дата", u"Получатель", u"Сумма", u"Назначение платежа"};
    for (int c = 0; c < 5; ++c) {
        t.cell(h1, c).text = QString::fromUtf16(heads[c]);
        t.cell(h1, c).background = QColor(220, 220, 220);
    }
    t.cell(h0, 0).text = QStringLiteral("Платежные поручения");
    t.merge(h0, 0, 1, 5);
    QTextCharFormat body;
    body.setFontFamilies(QStringList {QStringLiteral("Times New Roman")});
    body.setFontPointSize(8);
    for (int i = 0; i < rows; ++i) {
        const int r = t.addRow();
        t.cell(r, 0).text = QString::number(i + 1);
        t.cell(r, 1).text = QStringLiteral("%1.03.2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        t.cell(r, 2).text = QStringLiteral("ООО \"Получатель %1\"").arg(i % 500);
        t.cell(r, 3).text = QString::number(1000 + i * 7.25, 'f', 2);
        t.cell(r, 3).align = Qt::AlignRight;
        t.cell(r, 4).text = QStringLiteral("Оплата по счету %1, НДС не облагается").arg(i);
        for (int c = 0; c < 5; ++c)
            t.cell(r, c).format = body;
    }
    const int total = t.addRow();
    t.cell(total, 0).text = QStringLiteral("Итого по ведомости");
    t.cell(total, 0).background = QColor(255, 255, 200);
    t.merge(total, 0, 1, 3);
    t.cell(total, 3).text = QStringLiteral("123456.78");
    b.addTable(t);
}

// The register's body as one table, made cell by cell through a cursor,
// as a document would hold it without the builder's pieces.
void buildOneTable(QTextDocument &doc, int rows)
{
    QTextCursor cursor(&doc);
    QTextTableFormat tf;
    tf.setBorderCollapse(false);
    tf.setBorder(1);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    QList<QTextLength> widths;
    for (double w : {40, 80, 260, 100, 220})
        widths.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(widths);
    QTextCharFormat body;
    body.setFontFamilies(QStringList {QStringLiteral("Times New Roman")});
    body.setFontPointSize(8);
    QTextTable *t = cursor.insertTable(rows, 5, tf);
    for (int i = 0; i < rows; ++i) {
        const QString cells[]
            = {QString::number(i + 1), QStringLiteral("%1.03.2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                QStringLiteral("ООО \"Получатель %1\"").arg(i % 500), QString::number(1000 + i * 7.25, 'f', 2),
                QStringLiteral("Оплата по счету %1, НДС не облагается").arg(i)};
        for (int c = 0; c < 5; ++c)
            t->cellAt(i, c).firstCursorPosition().insertText(cells[c], body);
    }
}

std::map<std::string, double> measure(int rows, int repeat)
{
    std::map<std::string, double> f;
    QByteArray rtf, native;
    f["build"] = timeIt(repeat, [&] {
        QTextDocument doc;
        buildReport(doc, rows);
    });
    QTextDocument doc;
    buildReport(doc, rows);
    f["save_rtf"] = timeIt(repeat, [&] { rtf = RtfWriter::write(doc); });
    f["save_rvf"] = timeIt(repeat, [&] { native = NativeWriter::write(doc); });
    f["load_rtf"] = timeIt(repeat, [&] {
        QTextDocument back;
        RtfReader::read(rtf, back);
    });
    f["load_rvf"] = timeIt(repeat, [&] {
        QTextDocument back;
        NativeReader::read(native, back);
    });
    int pages = 0, qtPages = 0;
    f["layout"] = timeIt(repeat, [&] {
        const auto paged = PrintLayout::paginate(doc, PageSetup());
        pages = paged->pageCount();
    });
    f["layout_qt"] = timeIt(repeat, [&] {
        const auto paged = PrintLayout::paginateWithQt(doc, PageSetup());
        qtPages = paged->pageCount();
    });
    // Painting every page, as the preview and the printer do.
    const auto paintAll = [&](const PagedDocument &pages) {
        for (int i = 0; i < pages.pageCount(); ++i) {
            QPicture picture;
            QPainter painter(&picture);
            pages.drawPage(painter, i);
        }
    };
    {
        const auto ours = PrintLayout::paginate(doc, PageSetup());
        const auto qt = PrintLayout::paginateWithQt(doc, PageSetup());
        f["paint"] = timeIt(repeat, [&] { paintAll(*ours); });
        f["paint_qt"] = timeIt(repeat, [&] { paintAll(*qt); });
    }
    // Showing the document in an editor until its first page is drawn: as
    // the builder makes it (a long table in pieces), and as one table.
    const auto show = [&](QTextDocument *shown) {
        QTextEdit edit;
        edit.resize(1000, 700);
        edit.setDocument(shown);
        edit.show();
        QApplication::processEvents();
    };
    const auto shown = [&](const std::function<void(QTextDocument &)> &build) {
        return timeSpan(repeat, [&] {
            QTextDocument copy;
            build(copy);
            QElapsedTimer t;
            t.start();
            show(&copy);
            return t.nsecsElapsed() / 1e9;
        });
    };
    f["show"] = shown([&](QTextDocument &d) { buildReport(d, rows); });
    f["show_qt"] = shown([&](QTextDocument &d) { buildOneTable(d, rows); });
    std::fprintf(stderr, "%d rows: RTF %lld bytes, native %lld bytes, %d pages (Qt's layout: %d)\n", rows,
        (long long)rtf.size(), (long long)native.size(), pages, qtPages);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 10000, repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--rows")
            rows = std::max(10, std::atoi(argv[i + 1]));
        else if (a == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    const int small = rows / 10;
    const auto base = measure(small, repeat);
    const auto full = measure(rows, repeat);
    for (const char *step : {"build", "save_rtf", "save_rvf", "load_rtf", "load_rvf", "layout", "paint"}) {
        std::printf("richtext_%s_%d ours=%.4f\n", step, small, base.at(step));
        std::printf("richtext_%s_%d ours=%.4f ratio=%.2f\n", step, rows, full.at(step),
            full.at(step) / std::max(1e-9, base.at(step)));
    }
    // Our page composer against Qt's own document layout on the same document.
    for (const char *step : {"layout", "paint", "show"})
        for (const auto *m : {&base, &full}) {
            const std::string peer = std::string(step) + "_qt";
            std::printf("richtext_%s_vs_qt_%d ours=%.4f qt=%.4f ratio=%.2f\n", step, m == &base ? small : rows,
                m->at(step), m->at(peer), m->at(step) / std::max(1e-9, m->at(peer)));
        }
    return 0;
}
