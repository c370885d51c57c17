#pragma once
// Shared pieces of the main window tests.

#include "app/noteoperations.h"

#include <QObject>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>

// The component of window with the object name name (a window's components are private); ends
// the test program, naming the component, when window has none of that name and type.
template <typename T> T* component(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "%s has no component %s of the expected type\n", qPrintable(window.objectName()), name);
        std::abort();
    }
    return found;
}

// Records what the main window asks of the note windows, as "open <path>", "new [<category>]",
// "close <path> <mode>", "reopen <path>" and "delete <path>"; passes each call on to forwardTo
// when one is set.
struct RecordingNotes final : NoteOperations
{
    void openNoteWindow(const QString& path) override
    {
        calls.append(QStringLiteral("open ") + path);
        if (forwardTo)
            forwardTo->openNoteWindow(path);
    }
    void newNote(const QString& category) override
    {
        calls.append(QStringLiteral("new [") + category + QLatin1Char(']'));
        if (onNew)
            onNew();
        if (forwardTo)
            forwardTo->newNote(category);
    }
    void closeNoteWindow(const QString& path, int mode) override
    {
        calls.append(QStringLiteral("close %1 %2").arg(path).arg(mode));
        if (forwardTo)
            forwardTo->closeNoteWindow(path, mode);
    }
    void reopenNoteWindow(const QString& path) override
    {
        calls.append(QStringLiteral("reopen ") + path);
        if (forwardTo)
            forwardTo->reopenNoteWindow(path);
    }
    bool deleteNote(const QString& path) override
    {
        calls.append(QStringLiteral("delete ") + path);
        return forwardTo ? forwardTo->deleteNote(path) : deleteAnswer;
    }

    QStringList calls;
    std::function<void()> onNew;
    NoteOperations* forwardTo = nullptr;
    bool deleteAnswer = false;
};
