/*
 * Checks how note windows are opened, created, closed, reopened and deleted, and how the shared
 * OpenNotes list follows them. An entry in that list is a path, a comma and a window handle, and
 * the calls under test find a note's window by its path. Tests write note files into a fresh
 * environment, call the manager functions directly, and then compare the list, the open windows,
 * the files and the main window's count of rebuilds. Answers to dialogs must be queued before the
 * call that shows them.
 */
#include "notewintestsupport.h"

#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/rtf/richedit.h"
#include "platform/schemebevellabel.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <memory>

namespace {

// Compared as a whole, spelling and line breaks included, so it has to change together with the
// text that the program shows.
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete note: \"Groceries\"?\r\n"
                                               "Warning: The note contents will be lost forver.\r\n\r\n"
                                               "(well, not forever, you can recover them with an undelete\r\n"
                                               "utility, but that's besides the f-ing point now, isn't it?)");

// The window's entry: its note file's path inside the program folder with symbolic links resolved,
// a comma and its handle.
QString entryFor(const TfNote* w, const QString& programFolder)
{
    // Only the folder is made canonical, not the note's own path: canonicalFilePath gives an empty
    // string for a file that does not exist, and a new note has no file yet.
    const QString inside = QDir(programFolder).relativeFilePath(w->note().FileName);
    return QFileInfo(programFolder).canonicalFilePath() + QLatin1Char('/') + inside + QLatin1Char(',') +
           QString::number(w->handle());
}

} // namespace

class TestManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<NoteWindowEnvironment>();
        m_boxes = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // Fails the test when a queued answer was not asked for, which is how a missing question
        // shows up.
        QVERIFY(m_boxes->allAnswered());
        m_boxes.reset();
        m_env.reset();
    }

    void openNoteListLookups();
    void openingExistingNoteShowsItsContent();
    void pathsInOtherCaseAreOtherNotes();
    void oneNoteHoweverItsPathIsWritten();
    void handlesAreUniqueForTheRun();
    void missingFileRaisesAndLeavesNothing();
    void windowFreedWithoutClosingLeavesNoEntry();
    void lockedNoteWithoutPasswordOpensNothing_data();
    void lockedNoteWithoutPasswordOpensNothing();
    void newNoteCategoryAndOptions_data();
    void newNoteCategoryAndOptions();
    void newEncryptedNoteAsksPassword_data();
    void newEncryptedNoteAsksPassword();
    void closeNoteWindowModes();
    void closedWhileBeingLaidOutIsNeverShown();
    void reopenGivesFreshWindowFromFile();
    void deletingOpenNoteClosesItAndRemovesFile();
    void deleteAnsweredNoOrClosedChangesNothing_data();
    void deleteAnsweredNoOrClosedChangesNothing();
    void receivedNoteOpensReadOnly();

private:
    QString groceries(bool rich = false)
    {
        return m_env->writeNote(QStringLiteral("0403070905020045.note"), [rich](TNoteRecord& n) {
            // The name differs from the file name, so a caption or question that showed the file
            // name instead would be caught.
            n.Name = "Groceries";
            n.RichText = rich;
            n.Body = rich ? NoteBody{"{\\rtf1\\ansi milk\\par eggs\\par}"} : NoteBody{"milk", "eggs"};
        });
    }

    std::unique_ptr<NoteWindowEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_boxes;
};

void TestManager::openNoteListLookups()
{
    const QString folder = QFileInfo(m_env->folder()).canonicalFilePath();
    RegisterOpenNote(folder + QStringLiteral("/Notes/a.note,12"));
    RegisterOpenNote(folder + QStringLiteral("/Notes/ab.note,13"));
    // The same path is registered a second time under another handle, to show which entry a lookup
    // and a removal take.
    RegisterOpenNote(folder + QStringLiteral("/Notes/a.note,14"));
    QCOMPARE(OpenNotes.first(), folder + QStringLiteral("/Notes/a.note,12"));
    NoteHandle handle = 0;
    // With handles 12 and 14 under one path, the entry registered first is found.
    QVERIFY(FindOpenNote(folder + QStringLiteral("/Notes/a.note"), handle));
    QCOMPARE(handle, NoteHandle(12));
    QVERIFY(FindOpenNote(folder + QStringLiteral("/Notes/ab.note"), handle));
    QCOMPARE(handle, NoteHandle(13));
    // The beginning of a registered path is no match; the whole path up to the comma must agree.
    QVERIFY(!FindOpenNote(folder + QStringLiteral("/Notes/a"), handle));
    // Paths compare exactly, as the file system tells them apart.
    QVERIFY(!FindOpenNote(folder + QStringLiteral("/notes/A.note"), handle));
    RegisterOpenNote(folder + QStringLiteral("/\u00e9.note,15"));
    // Accented letters are not folded either: the small letter is registered and the capital is
    // not found.
    QVERIFY(!FindOpenNote(folder + QStringLiteral("/\u00c9.note"), handle));
    // A comma in a file name is part of its path.
    RegisterOpenNote(folder + QStringLiteral("/Notes/a.note,b.note,16"));
    // The handle follows the last comma. Cutting at the first one would give the path "a.note" and
    // no usable number.
    QVERIFY(FindOpenNote(folder + QStringLiteral("/Notes/a.note,b.note"), handle));
    QCOMPARE(handle, NoteHandle(16));
    // Takes the extra entry out again, so that 12, 13, 14 and 15 remain for the counts below.
    UnregisterOpenNote(folder + QStringLiteral("/Notes/a.note,b.note"), false);

    // A path in another case removes nothing, so all four entries stay.
    UnregisterOpenNote(folder + QStringLiteral("/notes/a.note"), false);
    QCOMPARE(OpenNotes.size(), 4);
    // One call removes one entry, even when the path is listed twice: 12 goes, and the lookup now
    // finds 14.
    UnregisterOpenNote(folder + QStringLiteral("/Notes/a.note"), false);
    QCOMPARE(OpenNotes.size(), 3);
    QVERIFY(FindOpenNote(folder + QStringLiteral("/Notes/a.note"), handle));
    QCOMPARE(handle, NoteHandle(14));
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
    // The flag asks for a rebuild of the main window; the removals above passed false and left the
    // count at 0.
    UnregisterOpenNote(folder + QStringLiteral("/Notes/a.note"), true);
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
    // Nothing is left under this path, so there is no second rebuild although the flag is set.
    // Entries 13 and 15 remain.
    UnregisterOpenNote(folder + QStringLiteral("/Notes/a.note"), true);
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
    QCOMPARE(OpenNotes.size(), 2);
}

void TestManager::openingExistingNoteShowsItsContent()
{
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    TfNote* w = windows.first();
    QVERIFY(w->isVisible());
    QCOMPARE(OpenNotes, QStringList{entryFor(w, m_env->folder())});
    QVERIFY(w->objectName().startsWith(QStringLiteral("note")));
    // The editor joins its lines with a bare line feed and adds none after the last.
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("milk\neggs"));
    QCOMPARE(component<SchemeBevelLabel>(w, "lCaption")->text(), QStringLiteral("Groceries"));
    QVERIFY(!component<SchemePanel>(w, "pOptions")->isVisible());
}

// On a file system that tells case apart, A.note and a.note are two notes, each with its window.
void TestManager::pathsInOtherCaseAreOtherNotes()
{
    const QString lower =
        m_env->writeNote(QStringLiteral("a.note"), [](TNoteRecord& n) { n.Body = NoteBody{"lower"}; });
    const QString upper =
        m_env->writeNote(QStringLiteral("A.note"), [](TNoteRecord& n) { n.Body = NoteBody{"upper"}; });
    OpenNoteWindow(lower, QString(), true);
    OpenNoteWindow(upper, QString(), true);
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(OpenNotes.size(), 2);
    QStringList texts;
    for (TfNote* w : windows)
        texts.append(textLog(w)->toPlainText());
    // Sorted so that the check does not depend on the order in which the windows are listed.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("lower"), QStringLiteral("upper")}));
}

// A note named relatively (a first start's parameter), through "..", or through a symbolic link to
// its folder or to its file is the note that its full path names: one window, saving to a full path.
void TestManager::oneNoteHoweverItsPathIsWritten()
{
    const QString path = groceries();
    const QString name = QFileInfo(path).fileName();
    // The first argument is the existing target and the second is the link to create. One link
    // stands for the folder, the next for the note file itself.
    QVERIFY(QFile::link(NotesFolder(), m_env->folder() + QStringLiteral("linked")));
    QVERIFY(QFile::link(path, m_env->folder() + QStringLiteral("linked.note")));
    const QString previous = QDir::currentPath();
    // The relative names below are resolved against the current folder, so it must be the program
    // folder while they are opened.
    QVERIFY(QDir::setCurrent(m_env->folder()));
    // The relative name comes first on purpose: this call creates the window, so the check of
    // FileName below shows that a full path was kept and not the name as given.
    OpenNoteWindow(QStringLiteral("Notes/") + name, QString(), true);
    const QStringList others = {QStringLiteral("./Notes/") + name,
                                QStringLiteral("Notes/../Notes/") + name,
                                m_env->folder() + QStringLiteral("Notes/../Notes/") + name,
                                path,
                                m_env->folder() + QStringLiteral("linked/") + name,
                                QStringLiteral("linked.note")};
    for (const QString& other : others)
        OpenNoteWindow(other, QString(), true);
    // Restored before the checks, because a failing check returns from the test at once and would
    // leave the following tests in this folder.
    QDir::setCurrent(previous);

    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(OpenNotes, QStringList{entryFor(windows.first(), m_env->folder())});
    QCOMPARE(windows.first()->note().FileName, path);
    NoteHandle handle = 0;
    // Looking up and closing resolve links just as opening does: the entry holds the real path,
    // yet it is found through the linked file and closed through the linked folder.
    QVERIFY(FindOpenNote(m_env->folder() + QStringLiteral("linked.note"), handle));
    CloseNoteWindow(m_env->folder() + QStringLiteral("linked/") + name, 0);
    QVERIFY(OpenNotes.isEmpty());
}

void TestManager::handlesAreUniqueForTheRun()
{
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    // The handle is copied while its window still exists; the next call closes that window.
    const NoteHandle first = NoteWindowEnvironment::openWindows().first()->handle();
    CloseNoteWindow(path, 0);
    OpenNoteWindow(path, QString(), true);
    NewNote(QString());
    QList<NoteHandle> handles;
    for (TfNote* w : NoteWindowEnvironment::openWindows())
        handles.append(w->handle());
    QCOMPARE(handles.size(), 2);
    // The reopened note has the same path but a new handle, so a handle kept from a closed window
    // cannot reach a later one.
    QVERIFY(!handles.contains(first));
    QVERIFY(handles.at(0) != handles.at(1));
    QCOMPARE(OpenNotes.size(), 2);
}

void TestManager::missingFileRaisesAndLeavesNothing()
{
    const QString path = NotesFolder() + QStringLiteral("missing.note");
    // The exception has to come before a window or an entry remains behind, which the next two
    // checks confirm.
    QVERIFY_THROWS_EXCEPTION(FileOpenError, OpenNoteWindow(path, QString(), true));
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QVERIFY(OpenNotes.isEmpty());
}

void TestManager::windowFreedWithoutClosingLeavesNoEntry()
{
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    NewNote(QString());
    QCOMPARE(OpenNotes.size(), 2);
    TfNote* w = NoteWindowEnvironment::openWindows().first();
    QStringList others = OpenNotes;
    // The entry is built from the window, so this must happen before the delete.
    QVERIFY(others.removeOne(entryFor(w, m_env->folder())));
    // Destroying the window directly skips the usual closing, yet its entry goes and the other
    // note's entry stays. The main window is not rebuilt for it.
    delete w;
    QCOMPARE(OpenNotes, others);
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
}

void TestManager::lockedNoteWithoutPasswordOpensNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    // An empty password counts as a cancelled dialog: the note stays closed and no "Invalid
    // Password" box appears, so no answer is queued for one.
    QTest::newRow("empty password") << false;
}

void TestManager::lockedNoteWithoutPasswordOpensNothing()
{
    QFETCH(bool, cancel);
    // A locked note's stored body: one line of digits, three per ciphertext byte.
    const QString path = m_env->writeNote(QStringLiteral("locked.note"), [](TNoteRecord& n) {
        n.Encrypted = true;
        // The 24 digits stand for eight ciphertext bytes. Their content does not matter, because
        // neither row gets as far as a usable password.
        n.Body = NoteBody{"012345678901234567890123"};
    });
    answerPasswordDialog(QString(), QString(), cancel);
    OpenNoteWindow(path, QString(), true);
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QVERIFY(OpenNotes.isEmpty());
}

void TestManager::newNoteCategoryAndOptions_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QByteArray>("expected");
    // A null category makes NewNote fall back to "Other".
    QTest::newRow("default category") << QString() << false << QByteArray("Other");
    QTest::newRow("Work, prompting for the name") << "Work" << true << QByteArray("Work");
}

void TestManager::newNoteCategoryAndOptions()
{
    QFETCH(QString, category);
    QFETCH(bool, prompt);
    QFETCH(QByteArray, expected);
    // Must be set before NewNote, which takes from it whether the options panel starts open.
    m_env->mainWindow.prompt = prompt;
    NewNote(category);
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    TfNote* w = windows.first();
    QCOMPARE(w->note().Category, expected);
    QCOMPARE(component<SchemeBevelLabel>(w, "lCategory")->text(), QString::fromLatin1(expected));
    QCOMPARE(component<SchemePanel>(w, "pOptions")->isVisible(), prompt);
    QCOMPARE(component<SchemeFlatButton>(w, "bOptions")->isToggled(), prompt);
    QCOMPARE(OpenWithOptions, prompt);
    // When the name is prompted for, the keyboard focus starts in the name field, otherwise in the
    // note's text.
    QCOMPARE(w->focusWidget(), prompt ? static_cast<QWidget*>(component<QLineEdit>(w, "eName")) : w->sheetEditor());
    QCOMPARE(QRect(w->pos(), w->size()), QRect(357, 234, 310, 300));
    // Creating a note only chooses its file name; nothing is on disk yet.
    QVERIFY(!QFile::exists(w->note().FileName));
    QVERIFY(w->note().FileName.startsWith(NotesFolder()));
    QCOMPARE(OpenNotes, QStringList{entryFor(w, m_env->folder())});
    // The object name is "note" followed by 14 or 15 digits and nothing else.
    QVERIFY2(QRegularExpression(QStringLiteral("^note\\d{14,15}$")).match(w->objectName()).hasMatch(),
             qPrintable(w->objectName()));

    NewNote(category);
    const QList<TfNote*> two = NoteWindowEnvironment::openWindows();
    QCOMPARE(two.size(), 2);
    // The first note has no file yet, so a free name cannot be found by looking at the disk alone,
    // and still the two names must differ.
    QVERIFY(two.at(0)->note().FileName != two.at(1)->note().FileName);
}

void TestManager::newEncryptedNoteAsksPassword_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("password given") << false;
    QTest::newRow("cancelled") << true;
}

void TestManager::newEncryptedNoteAsksPassword()
{
    QFETCH(bool, cancel);
    // New notes start from this shared record, so setting the flag here is what makes NewNote ask
    // for a password.
    DefaultNote.Encrypted = true;
    // The password is given twice, as a new one has to be repeated.
    answerPasswordDialog(QStringLiteral("new"), QStringLiteral("new"), cancel);
    NewNote(QString());
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    TfNote* w = windows.first();
    // Cancelling does not stop the new note. It opens unlocked, with the flag cleared, the lock
    // button up and no password kept.
    QCOMPARE(w->note().Encrypted, !cancel);
    QCOMPARE(component<SchemeFlatButton>(w, "bLock")->isToggled(), !cancel);
    QCOMPARE(w->password(), cancel ? QByteArray() : QByteArray("new"));
}

void TestManager::closeNoteWindowModes()
{
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    // Mode 2 leaves this window open, and closing a note that has no window does nothing, so one
    // window is still there afterwards.
    CloseNoteWindow(path, 2);
    CloseNoteWindow(NotesFolder() + QStringLiteral("other.note"), 0);
    QCOMPARE(NoteWindowEnvironment::openWindows().size(), 1);

    // Mode 1 closes later: the entry is still listed when the call returns and goes once events
    // are processed, which QTRY_VERIFY does while it waits.
    CloseNoteWindow(path, 1);
    QCOMPARE(OpenNotes.size(), 1);
    QTRY_VERIFY(OpenNotes.isEmpty());
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());

    OpenNoteWindow(path, QString(), true);
    // Mode 0 closes before the call returns, so the list can be checked without waiting.
    CloseNoteWindow(path, 0);
    QVERIFY(OpenNotes.isEmpty());
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
}

// Laying a new window out lets pending events run; a close from elsewhere among them closes the
// window then and there, which must neither free it under the layout nor leave it shown.
void TestManager::closedWhileBeingLaidOutIsNeverShown()
{
    const QString path = groceries();
    // Runs as soon as events are processed, which happens inside the opening call below.
    QTimer::singleShot(0, [&] { CloseNoteWindow(path, 0); });
    OpenNoteWindow(path, QString(), true);
    // Had the timer fired only after the opening call returned, the entry would still be listed
    // here.
    QVERIFY(OpenNotes.isEmpty());
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
}

void TestManager::reopenGivesFreshWindowFromFile()
{
    const QString path = groceries();
    ReopenNoteWindow(path); // not open: nothing
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());

    OpenNoteWindow(path, QString(), true);
    TfNote* old = NoteWindowEnvironment::openWindows().first();
    // Kept as a number, since the old window must not be touched after the reopening.
    const NoteHandle oldHandle = old->handle();
    // Changes the window's text but not the file, so the reopened window shows which of the two
    // was read.
    textLog(old)->setPlainText(QStringLiteral("unsaved"));
    // This change must reach the file, because the fresh window is expected to show the new
    // category beside the old text.
    SetNoteCategory(path, "Moved");
    ReopenNoteWindow(path);
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->handle() != oldHandle);
    QCOMPARE(windows.first()->note().Category, QByteArray("Moved"));
    QCOMPARE(textLog(windows.first())->toPlainText(), QStringLiteral("milk\neggs"));
}

void TestManager::deletingOpenNoteClosesItAndRemovesFile()
{
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    TfNote* w = NoteWindowEnvironment::openWindows().first();
    // Gives the window something unsaved. Were it saved on closing after the file had been
    // removed, the note would be back on disk.
    textLog(w)->setPlainText(QStringLiteral("typed but not saved"));
    m_boxes->answer(MessageAnswer::Yes);
    QVERIFY(DeleteNote(path));
    QCOMPARE(m_boxes->messageTexts(), QStringList{kDeleteQuestion});
    QVERIFY(m_boxes->shown().first().buttons == MessageButtons::YesNo);
    QVERIFY(!QFile::exists(path));
    QVERIFY(OpenNotes.isEmpty());
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    // The window's closing and the file's removal together cause one rebuild, not two.
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

void TestManager::deleteAnsweredNoOrClosedChangesNothing_data()
{
    QTest::addColumn<int>("answer");
    // Passed as int, which QtTest columns take without registering a type, and turned back into
    // the answer below.
    QTest::newRow("no") << int(MessageAnswer::No);
    QTest::newRow("closed") << int(MessageAnswer::Closed);
}

void TestManager::deleteAnsweredNoOrClosedChangesNothing()
{
    QFETCH(int, answer);
    const QString path = groceries();
    OpenNoteWindow(path, QString(), true);
    // Closing the box without choosing must count as No, as nothing may be deleted without a clear
    // Yes.
    m_boxes->answer(MessageAnswer(answer));
    QVERIFY(!DeleteNote(path));
    QVERIFY(QFile::exists(path));
    QCOMPARE(OpenNotes.size(), 1);
    QCOMPARE(NoteWindowEnvironment::openWindows().size(), 1);
    QCOMPARE(m_env->mainWindow.rebuilds, 0);

    // A missing file raises before anything is asked.
    QVERIFY_THROWS_EXCEPTION(FileOpenError, DeleteNote(NotesFolder() + QStringLiteral("gone.note")));
}

void TestManager::receivedNoteOpensReadOnly()
{
    const QString path = m_env->writeNote(QStringLiteral("received.note"), [](TNoteRecord& n) {
        // The category alone makes the note read-only, as no other field that could do so is set.
        // The trailing space belongs to the value.
        n.Category = "[Received] ";
        n.Body = NoteBody{"hello"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = NoteWindowEnvironment::openWindows().first();
    QVERIFY(w->readOnly());
    // The window's state and the editor's are checked separately, since the first alone would not
    // stop typing.
    QVERIFY(textLog(w)->isReadOnly());
}

QTEST_MAIN(TestManager)
#include "test_manager.moc"
