#pragma once
// A fresh program folder for the running QtTest function, inside dir, with the store set up in it.

#include "platform/core/programfolder.h"
#include "store/misc.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline std::unique_ptr<ProgramFolder> freshProgramFolder(const QTemporaryDir& dir)
{
    const QString folder = dir.filePath(QStringLiteral("program-%1").arg(QTest::currentTestFunction()));
    QDir().mkpath(folder);
    auto programFolder = std::make_unique<ProgramFolder>(folder, QStringLiteral("quillory"));
    MiscInitialization(*programFolder);
    return programFolder;
}
