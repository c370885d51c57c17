#include "notewin/manager.h"

#include "notewin/dlg_Transfer.h"
#include "notewin/dyn_note.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "store/loadednote.h"
#include "store/misc.h"
#include "store/notewrites.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>

QStringList OpenNotes;

namespace {

MainWindowServices* g_mainWindow = nullptr;

// Where a note's entry in the open-note list points: the file's canonical path, so that a relative
// path, a path through ".." and a path through a symbolic link all name the one note. For a file not
// written yet, the deepest folder of its path that exists is made canonical and the rest appended,
// so that the entry stays the same once the file exists. Paths are compared exactly: the file system
// tells upper from lower case.
QString noteIdentity(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString rest;
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (true) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QString name = existing.mid(slash + 1);
        rest = rest.isEmpty() ? name : name + QLatin1Char('/') + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
}

// An entry: the path, a comma and the handle; the path may hold commas itself.
QString entryPath(const QString& entry)
{
    return entry.left(entry.lastIndexOf(QLatin1Char(',')));
}

// The index of the first entry for path, or -1.
qsizetype findEntry(const QString& path)
{
    const QString wanted = noteIdentity(path);
    for (qsizetype i = 0; i < OpenNotes.size(); ++i) {
        if (entryPath(OpenNotes.at(i)) == wanted)
            return i;
    }
    return -1;
}

// "note" and the digits of a note file name made now.
QString newWindowName()
{
    QString name = NoteFileNameAt(QDateTime::currentDateTime());
    name.chop(int(sizeof(".note") - 1));
    return QStringLiteral("note") + name;
}

} // namespace

void SetMainWindowServices(MainWindowServices* services)
{
    g_mainWindow = services;
}

MainWindowServices* GetMainWindowServices()
{
    return g_mainWindow;
}

void InitNoteLists()
{
    OpenNotes.clear();
}

void FinalizeNoteLists()
{
    OpenNotes.clear();
}

bool notewin::saveOpenNoteWindows()
{
    // Each entry ends in its window's handle; two new notes may share a path.
    QList<QPointer<TfNote>> windows;
    for (const QString& entry : std::as_const(OpenNotes)) {
        if (TfNote* w = NoteWindowFromHandle(entry.mid(entry.lastIndexOf(QLatin1Char(',')) + 1).toULongLong()))
            windows << w;
    }
    // Save checks still taking their content queue their writes; the saves still being written
    // finish first. One that failed leaves its note changed, and the final check writes it again (or
    // tells why it cannot).
    for (TfNote* w : std::as_const(windows))
        w->prepareFinalSaveCheck();
    notewrites::finish();
    // Every note is written before the first box: a box waits for the user, and the end of a session
    // may kill the program meanwhile.
    QStringList failures;
    for (const QPointer<TfNote>& w : std::as_const(windows)) {
        if (!w)
            continue;
        try {
            w->finalSaveCheck();
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    }
    for (const QString& failure : std::as_const(failures))
        Dialogs::instance().error(failure);
    return failures.isEmpty();
}

void RegisterOpenNote(const QString& entry)
{
    const qsizetype comma = entry.lastIndexOf(QLatin1Char(','));
    OpenNotes.append(noteIdentity(entry.left(comma)) + entry.mid(comma));
}

bool FindOpenNote(const QString& path, NoteHandle& handle)
{
    const qsizetype i = findEntry(path);
    if (i < 0)
        return false;
    const QString& entry = OpenNotes.at(i);
    handle = entry.mid(entry.lastIndexOf(QLatin1Char(',')) + 1).toULongLong();
    return true;
}

void UnregisterOpenNote(const QString& path, bool refresh)
{
    const qsizetype i = findEntry(path);
    if (i < 0)
        return;
    OpenNotes.removeAt(i);
    if (refresh)
        RefreshNotesTree();
}

TfNote* NoteWindowFromHandle(NoteHandle handle)
{
    return TfNote::fromHandle(handle);
}

void OpenNoteWindow(const QString& typedPath, const QString& category, bool existing)
{
    // The window saves to the path it read: a relative one would depend on the working folder.
    const QString path = typedPath.isEmpty() ? typedPath : QDir::cleanPath(QFileInfo(typedPath).absoluteFilePath());
    NoteHandle handle = 0;
    if (existing && FindOpenNote(path, handle)) {
        if (TfNote* open = NoteWindowFromHandle(handle)) {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return;
    }

    // Owned here until it is registered; from then on the window frees itself when it closes.
    auto w = std::make_unique<TfNote>();
    w->setObjectName(newWindowName());

    if (existing)
        w->readNoteFile(path);
    else
        w->setNewNoteCategory(cp1252::fromUnicode(category));

    OpenWithOptions = existing ? false : (g_mainWindow && g_mainWindow->promptForName());

    if (!existing)
        w->askNewNotePassword();
    if (existing && w->note().Encrypted) {
        if (!w->unlockNote())
            return;
        // The password dialog let other requests run: one of them may have opened the note meanwhile,
        // and a second window would overwrite the first one's saves.
        if (FindOpenNote(path, handle)) {
            if (TfNote* open = NoteWindowFromHandle(handle)) {
                open->show();
                open->raise();
                open->activateWindow();
            }
            return;
        }
    }

    TfNote* note = w.release();
    RegisterOpenNote(note->note().FileName + QLatin1Char(',') + QString::number(note->handle()));
    {
        // Laying out lets pending events run, a close from elsewhere among them: the window must
        // outlive the layout, and a window closed meanwhile is not shown.
        notewin::BusyStretch busy(*note);
        note->LoadFromNote(false);
    }
    if (note->closed())
        return;
    note->show();
    note->raise();
    // The window's own focus (the editor, or the name edit) is kept.
    note->activateWindow();
}

void NewNote(const QString& category)
{
    OpenNoteWindow(QString(), category, false);
}

void CloseNoteWindow(const QString& path, int mode)
{
    NoteHandle handle = 0;
    if (mode != 0 && mode != 1)
        return;
    if (!FindOpenNote(path, handle))
        return;
    TfNote* w = NoteWindowFromHandle(handle);
    if (!w)
        return;
    if (mode == 0) {
        w->close();
        return;
    }
    QTimer::singleShot(0, w, [window = QPointer<TfNote>(w)] {
        if (window)
            window->close();
    });
}

void ReopenNoteWindow(const QString& path)
{
    NoteHandle handle = 0;
    if (!FindOpenNote(path, handle))
        return;
    CloseNoteWindow(path, 0);
    OpenNoteWindow(path, QString(), true);
}

bool DeleteNote(const QString& path)
{
    const QString name = cp1252::toUnicode(LoadedNote(path)->Name);

    const QString question = QStringLiteral("Are you sure you want to delete note: \"") + name +
                             QStringLiteral("\"?\r\nWarning: The note contents will be lost forver.\r\n\r\n"
                                            "(well, not forever, you can recover them with an undelete\r\n"
                                            "utility, but that's besides the f-ing point now, isn't it?)");
    if (Dialogs::instance().confirm(question) != MessageAnswer::Yes)
        return false;

    CloseNoteWindow(path, 0);
    // A save of the window still being written must not bring the file back.
    notewrites::waitForAll();
    if (!QFile::remove(path)) {
        Dialogs::instance().error(QStringLiteral("Cannot delete ") + path);
        return false;
    }
    RefreshNotesTree();
    return true;
}

void RefreshNotesTree()
{
    if (g_mainWindow)
        g_mainWindow->rebuildNotesTree();
}

int TransferNote(const TNoteRecord& Note)
{
    if (!dlgTransfer)
        return QDialog::Rejected;
    dlgTransfer->takeNote(Note);
    return dlgTransfer->exec();
}
