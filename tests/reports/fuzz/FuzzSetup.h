#pragma once
// A GUI application object for the fuzz targets: documents need fonts.
#include <QGuiApplication>

inline void kvFuzzInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}
