#pragma once
// QTextDocument needs a QGuiApplication; the offscreen platform needs no display.
#include <QGuiApplication>

#include <cstdlib>

inline void makeFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
