#pragma once
// A GUI application object for the fuzz targets (documents need fonts),
// and the print path every read document goes through.
#include "PrintLayout.h"
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

inline void kvFuzzInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

// Lays the document out on pages and paints the first few of them.
inline void kvFuzzPrint(const QTextDocument &doc)
{
    const auto pages = kv::reports::PrintLayout::paginate(doc, kv::reports::PageSetup());
    QImage image(200, 280, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(0.25, 0.25);
    for (int i = 0; i < std::min(3, pages->pageCount()); ++i)
        pages->drawPage(painter, i);
}
