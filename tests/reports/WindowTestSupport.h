#pragma once
// Callbacks for the document and preview windows that answer the dialogs
// as a test says and remember what was shown.
#include "PrintFormCallbacks.h"
#include "TPrintForm.h"
#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <deque>

namespace kvtest {

struct DialogScript {
    std::deque<QMessageBox::StandardButton> answers; // for ask(), Cancel when empty
    QString saveName; // for the save dialog, "" = cancelled
    int saveType = -1; // type chosen there, -1 = as preselected
    QString openName;
    QColor color;
    QString printToPdf; // the print dialog accepts and prints to this file
    QStringList asked, messages, errors, refreshed;
    int saveDialogs = 0;
    int preselectedType = -1;
    QList<QPointer<kv::reports::TPrintForm>> forms;

    kv::reports::PrintFormCallbacks callbacks()
    {
        kv::reports::PrintFormCallbacks c;
        c.ask = [this](QWidget *, const QString &title, const QString &text, QMessageBox::StandardButtons) {
            asked << title + QLatin1Char('|') + text;
            if (answers.empty())
                return QMessageBox::Cancel;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
        c.message = [this](QWidget *, const QString &title, const QString &text, QMessageBox::Icon) {
            messages << title + QLatin1Char('|') + text;
        };
        c.showError = [this](QWidget *, const QString &text) { errors << text; };
        c.saveFileName = [this](QWidget *, const QString &, const QStringList &, int *type) {
            ++saveDialogs;
            preselectedType = *type;
            if (saveType >= 0)
                *type = saveType;
            return saveName;
        };
        c.openFileName = [this](QWidget *, const QString &, const QStringList &, int *) { return openName; };
        c.chooseColor = [this](QWidget *, const QColor &) { return color; };
        c.printDialog = [this](QWidget *, QPrinter &printer, int) {
            if (printToPdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printToPdf);
            return true;
        };
        c.refreshSource = [this](const QString &w, const QString &e, const QString &f) {
            refreshed << w + QLatin1Char('|') + e + QLatin1Char('|') + f;
        };
        return c;
    }
};

} // namespace kvtest
