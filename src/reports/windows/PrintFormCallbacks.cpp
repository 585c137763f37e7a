/*
 * Fills the empty entries of a callback set with Qt dialogs, message boxes and no-ops, and turns
 * "Name|pattern" filters into Qt's "Name (pattern)" form for the file dialogs. withDefaults works
 * on a copy, so entries the caller set stay as given and the caller's own set is left alone. The
 * default print dialog also points "print to file" at a PDF path in the user's documents, built by
 * printFileFor from the printer's document name.
 */
#include "PrintFormCallbacks.h"

#include "TPrintForm.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kv::reports {

namespace {

// "RTF (Built-In RichView Export)|*.rtf" as a Qt file dialog filter.
QStringList qtFilters(const QStringList &filters)
{
    // A filter with a bar becomes "name (patterns)". For example, "Graphics|*.bmp;*.jpg" gives
    // "Graphics (*.bmp *.jpg)". A filter without a bar is kept as it is.
    QStringList out;
    for (const QString &f : filters) {
        const qsizetype bar = f.indexOf(QLatin1Char('|'));
        // Semicolons become blanks because Qt separates the patterns of one filter by spaces.
        out << (bar < 0 ? f
                        : f.left(bar) + QStringLiteral(" (")
                    + QString(f.mid(bar + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

QString fileDialog(QWidget *parent, const QString &title, const QStringList &filters, int *index, bool save)
{
    const QStringList qf = qtFilters(filters);
    // The incoming index preselects a filter. An index outside the list yields an empty string, so
    // no filter is preselected.
    QString selected = qf.value(index ? *index : 0);
    // DontConfirmOverwrite: the save dialog does not ask before an existing file is chosen.
    const QString name = save
        ? QFileDialog::getSaveFileName(
            parent, title, QString(), qf.join(QStringLiteral(";;")), &selected, QFileDialog::DontConfirmOverwrite)
        : QFileDialog::getOpenFileName(parent, title, QString(), qf.join(QStringLiteral(";;")), &selected);
    // The chosen filter is mapped back to its position. A filter not found in the list gives -1,
    // which the max turns into 0.
    if (index)
        *index = int(std::max<qsizetype>(0, qf.indexOf(selected)));
    return name;
}

} // namespace

QString PrintFormCallbacks::printFileFor(const QString &docName)
{
    // Example: " a: b/c " is trimmed to "a: b/c", the ':' and '/' become blanks ("a  b c"), and
    // simplified collapses runs of blanks to "a b c". The result is "<documents>/a b c.pdf".
    QString name = docName.trimmed();
    // Characters no file name may hold become blanks.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral(" "));
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Документ");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When no writable documents location is known, the home folder is used.
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(name + QStringLiteral(".pdf"));
}

PrintFormCallbacks PrintFormCallbacks::withDefaults() const
{
    PrintFormCallbacks c = *this;
    if (!c.registerTab)
        c.registerTab = [](QWidget *) {};
    if (!c.removeTab)
        c.removeTab = [](QWidget *) {};
    if (!c.openLink)
        c.openLink = [](const QString &) {};
    if (!c.refreshSource)
        c.refreshSource = [](const QString &, const QString &, const QString &) {};
    if (!c.showError)
        c.showError = [](QWidget *parent, const QString &text) {
            QMessageBox::critical(parent, QStringLiteral("Ошибка"), text);
        };
    if (!c.ask)
        c.ask = [](QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons) {
            return QMessageBox::question(parent, title, text, buttons);
        };
    if (!c.message)
        c.message = [](QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon) {
            QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
            box.exec();
        };
    if (!c.saveFileName)
        c.saveFileName
            = [](QWidget *p, const QString &t, const QStringList &f, int *i) { return fileDialog(p, t, f, i, true); };
    if (!c.openFileName)
        c.openFileName
            = [](QWidget *p, const QString &t, const QStringList &f, int *i) { return fileDialog(p, t, f, i, false); };
    if (!c.chooseColor)
        c.chooseColor = [](QWidget *parent, const QColor &initial) { return QColorDialog::getColor(initial, parent); };
    if (!c.printDialog)
        c.printDialog = [](QWidget *parent, QPrinter &printer, int pageCount) {
            // "Печать в файл" starts in the user's documents with the
            // document's name, not in the working directory.
            if (printer.outputFileName().isEmpty()) {
                // Setting a ".pdf" output name switches the printer to PDF output. The native
                // format is put back afterwards, so a real printer stays the target while the
                // dialog still offers the file name.
                const bool native = printer.outputFormat() == QPrinter::NativeFormat;
                printer.setOutputFileName(PrintFormCallbacks::printFileFor(printer.docName()));
                if (native)
                    printer.setOutputFormat(QPrinter::NativeFormat);
            }
            QPrintDialog dialog(&printer, parent);
            // setMinMax limits the range to 1..pageCount. setFromTo preselects every page.
            dialog.setMinMax(1, pageCount);
            dialog.setFromTo(1, pageCount);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            return dialog.exec() == QDialog::Accepted;
        };
    return c;
}

} // namespace kv::reports
