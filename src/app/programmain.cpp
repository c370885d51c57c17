#include "app/programmain.h"

#include "app/commandline.h"
#include "app/dialoglog.h"
#include "app/dlg_find.h"
#include "app/handoverqueue.h"
#include "app/main_unit.h"
#include "app/noteoperations.h"
#include "app/shell.h"
#include "app/termination.h"
#include "crypto/Cipher.h"
#include "store/misc.h"

#include "notewin/dlg_Transfer.h"
#include "notewin/dyn_note.h"
#include "notewin/manager.h"
#include "platform/core/atomicfile.h"
#include "platform/core/nativepath.h"
#include "platform/core/platformchoice.h"
#include "platform/core/programfolder.h"
#include "platform/cursorblink.h"
#include "platform/dialogs.h"
#include "platform/editfocus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QSessionManager>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The application's default handler: an error that reaches the event loop is shown in an error
// box with its message, and the program runs on.
class QuilloryApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        showingErrors([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// As nativepath decodes them, so that a note path that is not UTF-8 still names its file.
QStringList parametersOf(int argc, char** argv)
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters.append(nativepath::decode(argv[i]));
    return parameters;
}

// Frees the note windows still open at the end (each ran its last save check as the main window
// closed): none may outlive the application object.
void freeOpenNoteWindows()
{
    // Each entry ends in its window's handle; two new notes may share a path.
    const QStringList entries = OpenNotes;
    for (const QString& entry : entries) {
        const NoteHandle handle = entry.mid(entry.lastIndexOf(QLatin1Char(',')) + 1).toULongLong();
        delete NoteWindowFromHandle(handle);
    }
}

// The exit status of a second start: 0 only when the running instance took the command line; a
// start that cannot hand its command over must not end as if it had.
int handedOver(HandOverResult result)
{
    switch (result) {
    case HandOverResult::Taken:
        return 0;
    case HandOverResult::NotTaken:
        std::fprintf(stderr, "quillory: the running instance could not take this command line\n");
        return 1;
    case HandOverResult::NotReached:
        break;
    }
    std::fprintf(stderr, "quillory: another instance is running but cannot be reached\n");
    return 1;
}

} // namespace

int ProgramMain(int argc, char** argv)
{
    const QDateTime started = QDateTime::currentDateTime();
    // The cipher library first: its routines for this processor, string formats and class registries.
    CipherInitialize();
    const QStringList parameters = parametersOf(argc, argv);

    bool another = false;
    {
        // The store's globals come first, for a second start too.
        QCoreApplication probe(argc, argv);
        const ProgramFolder programFolder = ProgramFolder::ofApplication();
        MiscInitialization(programFolder);
        try {
            another = IsAnotherInstanceRunning();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillory: %s\n", error.what());
            return 1;
        }
        // Another instance runs here: it gets the command line, and this start ends.
        if (another)
            return handedOver(SendToRunningInstance(commandline::handOverText(parameters)));
        // Two instances on one program folder would write over each other's notes, also when they
        // see different runtime folders: the second hands over to the first or ends.
        QString holder;
        QString error;
        switch (LockProgramFolder(programFolder.folder(), &holder, &error)) {
        case ProgramFolderLock::Acquired:
            break;
        case ProgramFolderLock::HeldElsewhere: {
            const HandOverResult result = holder.isEmpty()
                                              ? HandOverResult::NotReached
                                              : SendToInstanceIn(holder, commandline::handOverText(parameters));
            if (result != HandOverResult::NotReached)
                return handedOver(result);
            std::fprintf(stderr, "quillory: another instance uses the program folder %s and cannot be reached\n",
                         programFolder.folder().toLocal8Bit().constData());
            return 1;
        }
        case ProgramFolderLock::Unavailable:
            std::fprintf(stderr, "quillory: %s\n", error.toLocal8Bit().constData());
            break;
        }
        // What saves cut short by a kill left behind; only this instance writes here now.
        atomicfile::removeLeftovers(programFolder.notesFolder(), started);
        atomicfile::removeLeftovers(programFolder.folder(), started);
    }

    // The window system is chosen from the desktop before the application object is made.
    platformchoice::ApplicationArguments qtArguments(argc, argv, platformchoice::ofThisProcess(argc, argv));
    QuilloryApplication app(qtArguments.count(), qtArguments.values());
    app.setApplicationName(QStringLiteral("Quillory"));
    // The main window may be hidden while a message box is the only window: closing the box must
    // not end the program. The program ends when the main window closes.
    app.setQuitOnLastWindowClosed(false);
    editfocus::selectAllOnCommandFocus();
    cursorblink::stopAfterIdle();

    // Later starts are answered from here on, also while a start-up error box waits for the user;
    // what they hand over is carried out once the start-up is done.
    HandOverQueue handOvers;
    auto receiver = std::make_unique<shell::HandOverServer>(
        [&handOvers](const QByteArray& text) { return handOvers.receive(text); });
    {
        QString error;
        const QString folder = shell::runtimeFolder(&error);
        if (folder.isEmpty() || !receiver->listen(folder, &error))
            std::fprintf(stderr, "quillory: later starts cannot reach this one: %s\n", error.toLocal8Bit().constData());
    }

    std::unique_ptr<DialogLog> dialogLog;
    if (!DialogLog::requestedPath().isEmpty())
        dialogLog = std::make_unique<DialogLog>(DialogLog::requestedPath());

    InitNoteLists();
    NoteWindows notes;
    const QString first = parameters.isEmpty() ? QString() : parameters.front();
    TfMain window(ProgramFolder::ofApplication(), notes, first);
    // The main window has saved the notes and the settings. When one of them cannot be written, its
    // error box has told the user and the program still ends, with a status that says so.
    QObject::connect(&window, &TfMain::closed, &app,
                     [&app](bool everythingSaved) { app.exit(everythingSaved ? 0 : 1); });
    // Logout, shutdown, Ctrl+C and the end of the desktop session end the program as Exit does.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, [&window] { window.EndProgram(); });
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.EndProgram(); });
#endif
    TdlgFind findDialog(window.notesTree(), notes);
    // Made at start and kept to the end, though no command shows it.
    auto transfer = std::make_unique<TdlgTransfer>();
    dlgTransfer = transfer.get();

    if (!window.startsHidden())
        window.show();
    handOvers.start([&window](const QByteArray& text) { showingErrors([&] { window.WMCopyData(text); }); });
    const int result = app.exec();
    receiver.reset();
    freeOpenNoteWindows();
    transfer.reset();
    FinalizeNoteLists();
    MiscFinalization();
    return result;
}
