// The notes tree built from a program folder, as the main window builds it at start and after
// changes: prints the median milliseconds of several builds (files in the page cache).
// Usage: bench_tree PROGRAM_FOLDER [runs]

#include "app/notestree.h"
#include "store/misc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_tree PROGRAM_FOLDER [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const ProgramFolder folder(QString::fromLocal8Bit(argv[1]), QStringLiteral("quillory"));
    MiscInitialization(folder);
    QTreeWidget tree;
    QList<double> times;
    for (int r = 0; r <= runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        BuildNotesTree(folder, &tree, nullptr, nullptr, [] {});
        // The first build only fills the page cache.
        if (r > 0)
            times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f\n", times[times.size() / 2]);
    MiscFinalization();
    return 0;
}
