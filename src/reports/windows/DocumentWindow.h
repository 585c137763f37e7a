#pragma once
// The one place a document window is made: what to show and how the window
// is to keep it come as a request, the window's needs from the rest of the
// program as its callbacks.
#include "PrintFormCallbacks.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>

class QWidget;

namespace kv::reports {

class TPrintForm;

struct DocumentRequest {
    QString name; // the window's object name; empty: none
    QString title;
    QString path; // the file shown
    // A window of its own above `owner` (the help), else a child the
    // callbacks' registerTab places; `size` when given.
    bool ownWindow = false;
    QWidget *owner = nullptr;
    QSize size;
    // What is edited there is written back into the file as the window closes.
    bool saveBack = false;
    bool readOnly = false;
    bool deleteOnClose = false;
    // Template editing: the output field names offered for insertion.
    bool templateMode = false;
    QStringList fields;
    bool orientationGiven = false;
    int orientation = 0;
    bool marginsGiven = false;
    double top = 0, bottom = 0, left = 0, right = 0; // millimetres
};

// Makes the document window, fills it from the request (or from `document`
// when given in place of reading the file) and shows it.
TPrintForm *openDocumentWindow(const DocumentRequest &request, const PrintFormCallbacks &callbacks,
    std::unique_ptr<QTextDocument> document = nullptr);

} // namespace kv::reports
