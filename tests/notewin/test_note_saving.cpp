#include "notewintestsupport.h"

#include "notewin/dlg_category.h"
#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "crypto/OrvikCrypt.h"

#include "platform/core/demandtimer.h"
#include "platform/rtf/richedit.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/scripteddialogs.h"
#include "platform/windowbehaviour.h"
#include "store/notebodycipher.h"
#include "store/notewrites.h"
#include "support/filesizelimit.h"
#include "support/fontdialoginput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The window OpenNoteWindow registered last.
TfNote* lastOpened()
{
    if (OpenNotes.isEmpty())
        return nullptr;
    const QString& entry = OpenNotes.last();
    return NoteWindowFromHandle(entry.mid(entry.lastIndexOf(QLatin1Char(',')) + 1).toULongLong());
}

TfNote* newNote(bool rich)
{
    DefaultNote.RichText = rich;
    NewNote(QString());
    return lastOpened();
}

bool isOpen(const QString& path)
{
    NoteHandle handle = 0;
    return FindOpenNote(path, handle);
}

// One tick of the window's timer, driven by the test; the real timer stays stopped. A save the tick
// wrote in the background is on disk when it returns.
void tick(TfNote* w, int count = 1)
{
    for (int i = 0; i < count; ++i) {
        w->tCheckTimer();
        component<DemandTimer>(w, "tCheck")->stop();
    }
    notewrites::waitForAll();
}

// Ticks until a save check has just run, so that the next one comes eleven ticks later.
void tickToCheck(TfNote* w)
{
    component<DemandTimer>(w, "tCheck")->stop();
    while (w->checkMilliseconds() != 0)
        tick(w);
}

// The note file as it is on disk.
struct StoredNote
{
    TNoteRecord rec;
    QByteArray text;
};

StoredNote stored(const QString& path)
{
    StoredNote note;
    LoadNoteFile(path, note.rec);
    note.text = NoteBodyText(note.rec);
    FreeNoteRecord(note.rec);
    return note;
}

void typeInto(TfNote* w, const QString& text)
{
    QTest::keyClicks(w->sheetEditor(), text);
}

} // namespace

class TestNoteSaving final : public QObject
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
        QVERIFY(m_boxes->allAnswered());
        m_boxes.reset();
        m_env.reset();
        DefaultNote = InitialDefaultNote();
    }

    void typingSavesOnTheEleventhTickWithoutRebuild();
    void typingIsOnDiskWithinASecondOnTheRunningTimer();
    void timerSleepsUntilSomethingIsDue();
    void nameChangeWritesAndRebuilds();
    void newNoteClosedAtOnce_data();
    void newNoteClosedAtOnce();
    void clearedPlainNoteKeepsLastText();
    void closeFromElsewhereDoesNotSave();
    void noteOpenedThroughALinkIsSavedIntoTheNote();
    void resizeModeGeometryLeavesOptionsPanelOut();
    void rolledUpNoteStoresUnrolledHeight();
    void richToPlainAsksOnlyWithText_data();
    void richToPlainAsksOnlyWithText();
    void plainToRichKeepsTheLines();
    void fontButtonSetsPlainFontWithoutRebuild();
    void realFontDialogKeepsAFontThatIsNotInstalled();
    void loadEncryptedNoteFile_data();
    void loadEncryptedNoteFile();
    void loadNoteFileWithDamagedDigits();
    void loadRefusesAFileThatCannotBeANote();
    void noteDeletedWhileLoadWaitsForPassword();
    void saveWhileLockAwaitsPasswordStaysOpenable();
    void loadTakesOnlyARegularFileOfANotesSize_data();
    void loadTakesOnlyARegularFileOfANotesSize();
    void loadReadsANoteFileAsANoteWhateverTheFilter_data();
    void loadReadsANoteFileAsANoteWhateverTheFilter();
    void loadTextFile_data();
    void loadTextFile();
    void loadTextFileInUtf8_data();
    void loadTextFileInUtf8();
    void loadAsksBeforeDiscardingStoredText();
    void noSaveCheckWhileLoadedNoteIsLaidOut();
    void sendButtonOnlyTells();
    void pinnedNoteRaisedAgainOnlyForOtherApplications();
    void categoryButtonChangesCategory();
    void failedTimerSaveIsToldOnceAndXKeepsWindow();
    void aSaveErrorIsToldAgainOnlyAfterASaveSucceeded();
    void failedSaveIsTriedAgainByItself();
    void folderThatCannotBeMadeFailsSave();
    void readOnlyFolderFailsSave();
    void lockingIsWrittenAtTheNextSaveCheck();
    void movedNoteIsSavedAtTheNextCheck_data();
    void movedNoteIsSavedAtTheNextCheck();
    void plainSaveKeepsEveryByte();
    void finalSaveCheckWritesWhatChanged();
    void richTimerSaveWritesTheRtfOfThatMoment_data();
    void richTimerSaveWritesTheRtfOfThatMoment();
    void richBodyMadeInTheBackgroundReachesTheNote();
    void programEndWritesASaveStillTakingItsContent();
    void failedSaveIsMadeAgain_data();
    void failedSaveIsMadeAgain();
    void programEndTellsASaveItCannotMake();
    void programEndWritesEveryNoteBeforeItsFirstBox();

private:
    std::unique_ptr<NoteWindowEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_boxes;
};

void TestNoteSaving::typingSavesOnTheEleventhTickWithoutRebuild()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, QStringLiteral("hello"));
    tick(w, 10);
    QCOMPARE(w->checkMilliseconds(), 1000);
    QVERIFY(!QFile::exists(path));
    tick(w);
    QCOMPARE(w->checkMilliseconds(), 0);
    QCOMPARE(stored(path).text, QByteArray("hello\r\n"));
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
    QVERIFY(!textSheet(w)->modified());

    // Nothing changed since: the next check writes nothing.
    QFile::remove(path);
    tick(w, 11);
    QVERIFY(!QFile::exists(path));
}

void TestNoteSaving::typingIsOnDiskWithinASecondOnTheRunningTimer()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    QVERIFY(component<DemandTimer>(w, "tCheck")->isActive());
    typeInto(w, QStringLiteral("on disk"));
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 2000);
    // Eleven ticks of 100 ms and the handlers' time; some slack for a busy machine.
    QVERIFY2(clock.elapsed() <= 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(stored(path).text, QByteArray("on disk\r\n"));
    QVERIFY(component<DemandTimer>(w, "tCheck")->isActive());
}

// Asleep, the window's timer costs the program no wakeups; typing, a move or another window becoming
// active wakes it, and it sleeps again once the save check has nothing left to write.
void TestNoteSaving::timerSleepsUntilSomethingIsDue()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    // A note without text has nothing to write, however its window was placed.
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 3000);
    QVERIFY(component<DemandTimer>(w, "tCheck")->isActive());
    QVERIFY(!QFile::exists(path));

    typeInto(w, QStringLiteral("awake"));
    QVERIFY(component<DemandTimer>(w, "tCheck")->isAwake());
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 3000);
    QCOMPARE(stored(path).text, QByteArray("awake\r\n"));

    w->move(w->x() + 7, w->y());
    QVERIFY(component<DemandTimer>(w, "tCheck")->isAwake());
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 3000);
    QCOMPARE(stored(path).rec.Left, w->x());

    component<QLineEdit>(w, "eName")->setText(QStringLiteral("named"));
    QVERIFY(component<DemandTimer>(w, "tCheck")->isAwake());
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 3000);
    QCOMPARE(stored(path).rec.Name, QByteArray("named"));

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(component<DemandTimer>(w, "tCheck")->isAwake());
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 1000);
}

void TestNoteSaving::nameChangeWritesAndRebuilds()
{
    const QString path = m_env->writeNote(QStringLiteral("named.note"), [](TNoteRecord& n) {
        n.Name = "Old";
        n.Body = NoteBody{"text"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    tickToCheck(w);
    component<QLineEdit>(w, "eName")->setText(QStringLiteral("New name"));
    QVERIFY(w->modified());
    QCOMPARE(component<SchemeBevelLabel>(w, "lCaption")->text(), QStringLiteral("New name"));
    tick(w, 11);
    QCOMPARE(stored(path).rec.Name, QByteArray("New name"));
    QCOMPARE(stored(path).text, QByteArray("text\r\n"));
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
    QVERIFY(!w->modified());
    tick(w, 11);
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

void TestNoteSaving::newNoteClosedAtOnce_data()
{
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain leaves no file") << false;
    QTest::newRow("rich leaves its RTF") << true;
}

void TestNoteSaving::newNoteClosedAtOnce()
{
    QFETCH(bool, rich);
    TfNote* w = newNote(rich);
    const QString path = w->note().FileName;
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(!isOpen(path));
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QCOMPARE(QFile::exists(path), rich);
    if (rich) {
        const StoredNote note = stored(path);
        QVERIFY(note.text.startsWith("{\\rtf"));
        QVERIFY(note.rec.RichText);
    }
}

void TestNoteSaving::clearedPlainNoteKeepsLastText()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("keep me"));
    tick(w, 11);
    QCOMPARE(stored(path).text, QByteArray("keep me\r\n"));
    textLog(w)->selectAll();
    QTest::keyClick(textLog(w), Qt::Key_Delete);
    typeInto(w, QStringLiteral("   "));
    QVERIFY(textSheet(w)->modified());
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(!isOpen(path));
    QCOMPARE(stored(path).text, QByteArray("keep me\r\n"));
}

void TestNoteSaving::closeFromElsewhereDoesNotSave()
{
    const QString path =
        m_env->writeNote(QStringLiteral("kept.note"), [](TNoteRecord& n) { n.Body = NoteBody{"as stored"}; });
    const QByteArray before = readAll(path);
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    typeInto(w, QStringLiteral("unsaved "));
    component<QLineEdit>(w, "eName")->setText(QStringLiteral("unsaved name"));
    CloseNoteWindow(path, 0);
    QVERIFY(!isOpen(path));
    QCOMPARE(readAll(path), before);
    // The tree is rebuilt for the name change that never reached the file.
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

// A note put on the desktop as a link to it and opened from there: the edit lands in the note in
// the notes folder, and the link stays a link, so the note never forks into a copy.
void TestNoteSaving::noteOpenedThroughALinkIsSavedIntoTheNote()
{
    const QString note =
        m_env->writeNote(QStringLiteral("linked.note"), [](TNoteRecord& n) { n.Body = NoteBody{"as stored"}; });
    const QString desktop = m_env->folder() + QStringLiteral("Desktop/");
    QVERIFY(QDir().mkpath(desktop));
    const QString link = desktop + QStringLiteral("x.note");
    QCOMPARE(::symlink(QFile::encodeName(note).constData(), QFile::encodeName(link).constData()), 0);
    OpenNoteWindow(link, QString(), true);
    TfNote* w = lastOpened();
    QVERIFY(w);
    typeInto(w, QStringLiteral("edited "));
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    notewrites::waitForAll();
    QVERIFY(!isOpen(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), note);
    const QByteArray text = stored(note).text;
    QVERIFY2(text.contains("edited") && text.contains("as stored"), text.constData());
    QCOMPARE(QDir(desktop).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("x.note")});
}

void TestNoteSaving::resizeModeGeometryLeavesOptionsPanelOut()
{
    const QString path = m_env->writeNote(QStringLiteral("sized.note"), [](TNoteRecord& n) {
        n.Left = 10;
        n.Top = 20;
        n.Width = 300;
        n.Height = 300;
        n.Body = NoteBody{"text"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    w->lCaptionDblClick();
    QVERIFY(w->resizeMode());
    w->resize(350, 260);
    w->move(30, 40);
    QTest::mousePress(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QVERIFY(component<SchemePanel>(w, "pOptions")->isVisible());
    QCOMPARE(w->height(), 260 + 64);

    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(!isOpen(path));
    const TNoteRecord rec = stored(path).rec;
    QCOMPARE(QRect(rec.Left, rec.Top, rec.Width, rec.Height), QRect(30, 40, 350, 260));
    QVERIFY(!rec.RolledUp);
}

void TestNoteSaving::rolledUpNoteStoresUnrolledHeight()
{
    const QString path = m_env->writeNote(QStringLiteral("rolled.note"), [](TNoteRecord& n) {
        n.Width = 300;
        n.Height = 300;
        n.Body = NoteBody{"text"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    QCOMPARE(w->height(), 21);
    tickToCheck(w);
    component<QLineEdit>(w, "eName")->setText(QStringLiteral("rolled"));
    tick(w, 11);
    TNoteRecord rec = stored(path).rec;
    QCOMPARE(rec.Height, 300);
    QVERIFY(rec.RolledUp);

    // Rolled down again, the body height is stored as it is.
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    w->resize(300, 250);
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    rec = stored(path).rec;
    QCOMPARE(rec.Height, 250);
    QVERIFY(!rec.RolledUp);
}

void TestNoteSaving::richToPlainAsksOnlyWithText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<bool>("switched");
    QTest::newRow("empty editor asks nothing") << QString() << -1 << true;
    QTest::newRow("text, Yes") << QStringLiteral("words") << int(MessageAnswer::Yes) << true;
    QTest::newRow("text, No") << QStringLiteral("words") << int(MessageAnswer::No) << false;
    QTest::newRow("text, box closed") << QStringLiteral("words") << int(MessageAnswer::Closed) << false;
}

void TestNoteSaving::richToPlainAsksOnlyWithText()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, switched);
    TfNote* w = newNote(true);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, typed);
    if (answer >= 0)
        m_boxes->answer(MessageAnswer(answer));
    w->bFormatClick();

    if (answer >= 0) {
        QCOMPARE(m_boxes->shown().size(), 1);
        const ScriptedDialogs::Shown& box = m_boxes->shown().first();
        QCOMPARE(box.messageKind, MessageKind::Warning);
        QCOMPARE(box.buttons, MessageButtons::YesNo);
        QCOMPARE(box.text, QStringLiteral("Switching to Plain Text will discard all formatting. Continue?"));
    } else {
        QVERIFY(m_boxes->shown().isEmpty());
    }
    QCOMPARE(w->note().RichText, !switched);
    QCOMPARE(textSheet(w) != nullptr, switched);
    QCOMPARE(richSheet(w) != nullptr, !switched);
    if (!switched) {
        QCOMPARE(richEditor(w)->plainText(), typed);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(m_env->mainWindow.rebuilds, 0);
    } else if (!typed.isEmpty()) {
        QCOMPARE(textLog(w)->toPlainText(), typed);
        const StoredNote note = stored(path);
        QCOMPARE(note.text, typed.toLatin1() + "\r\n");
        QVERIFY(!note.rec.RichText);
        QCOMPARE(m_env->mainWindow.rebuilds, 1);
        QVERIFY(!w->modified());
    } else {
        // An empty plain note is not saved; the format change waits for text.
        QVERIFY(!QFile::exists(path));
        QVERIFY(w->modified());
    }
}

void TestNoteSaving::plainToRichKeepsTheLines()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("one"));
    QTest::keyClick(w->sheetEditor(), Qt::Key_Return);
    typeInto(w, QStringLiteral("two"));
    w->bFormatClick();
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(richSheet(w));
    QCOMPARE(richEditor(w)->plainText(), QStringLiteral("one\ntwo"));
    QCOMPARE(component<SchemeBevelLabel>(w, "lFormat")->text(), QStringLiteral("Formatted Text"));
    const StoredNote note = stored(path);
    QVERIFY(note.rec.RichText);
    QVERIFY(note.text.startsWith("{\\rtf"));
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

void TestNoteSaving::fontButtonSetsPlainFontWithoutRebuild()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("text"));
    QVERIFY(!component<SchemeFlatButton>(w, "bFont")->isHidden());

    m_boxes->cancelFont();
    w->bFontClick();
    QVERIFY(!QFile::exists(path));

    FontDialogState chosen;
    chosen.font = QFont(QStringLiteral("Courier New"), 14);
    chosen.font.setBold(true);
    chosen.color = QColor(0x10, 0x20, 0x30);
    m_boxes->answerFont(chosen);
    w->bFontClick();
    const TNoteRecord rec = stored(path).rec;
    QCOMPARE(rec.FontName, QByteArray("Courier New"));
    QCOMPARE(rec.FontSize, 14);
    QCOMPARE(rec.FontColor, 0x302010u);
    QCOMPARE(textLog(w)->font().pointSize(), 14);
    QVERIFY(!textLog(w)->font().bold());
    QCOMPARE(textLog(w)->palette().color(QPalette::Text), QColor(0x10, 0x20, 0x30));
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
}

// The real dialog shows a stand-in for a font that is not installed; a size changed alone leaves the
// note's font named as it was.
void TestNoteSaving::realFontDialogKeepsAFontThatIsNotInstalled()
{
    DefaultNote.FontName = "Nowhere Sans";
    DefaultNote.FontSize = 10;
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("text"));

    Dialogs* scripted = Dialogs::setInstance(nullptr);
    answerFontDialog(this, FontDialogInput(QString(), QString(), 14));
    w->bFontClick();
    Dialogs::setInstance(scripted);
    const TNoteRecord rec = stored(path).rec;
    QCOMPARE(rec.FontName, QByteArray("Nowhere Sans"));
    QCOMPARE(rec.FontSize, 14);
    QCOMPARE(rec.FontColor, DefaultNote.FontColor);
    QCOMPARE(textLog(w)->font().pointSize(), 14);
}

void TestNoteSaving::loadEncryptedNoteFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::newRow("right password") << QStringLiteral("Sesame") << true;
    QTest::newRow("wrong password") << QStringLiteral("sesame") << false;
}

void TestNoteSaving::loadEncryptedNoteFile()
{
    QFETCH(QString, typed);
    QFETCH(bool, right);
    const QString source = m_env->writeNote(
        QStringLiteral("source.note"),
        [](TNoteRecord& n) {
            n.Name = "Loaded";
            n.Category = "Work";
            n.Encrypted = true;
            n.Width = 333;
            n.Height = 222;
            n.Body = NoteBody{"the secret", "plan"};
        },
        QByteArray("Sesame"));

    TfNote* w = newNote(false);
    const QString own = w->note().FileName;
    const QByteArray nameBefore = w->note().Name;
    m_boxes->answerFile(source, 1);
    if (!right)
        m_boxes->answer(MessageAnswer::Ok);
    answerPasswordDialog(typed);
    w->bLoadClick();

    QCOMPARE(w->note().FileName, own);
    if (!right) {
        QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Invalid Password")});
        QCOMPARE(w->note().Name, nameBefore);
        QVERIFY(!w->note().Encrypted);
        QVERIFY(!QFile::exists(own));
        return;
    }
    QCOMPARE(w->note().Name, QByteArray("Loaded"));
    QCOMPARE(w->password(), QByteArray("Sesame"));
    QVERIFY(component<SchemeFlatButton>(w, "bLock")->isToggled());
    QCOMPARE(component<SchemeBevelLabel>(w, "lCategory")->text(), QStringLiteral("Work"));
    QCOMPARE(w->size(), QSize(333, 222));
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("the secret\nplan"));
    // The window's own file holds the loaded note, locked again with its password.
    const StoredNote note = stored(own);
    QVERIFY(note.rec.Encrypted);
    QCOMPARE(note.rec.Name, QByteArray("Loaded"));
    QCOMPARE(DecryptNoteBody(note.text, "Sesame", DamagedDigits::AsWrongPassword),
             std::optional<QByteArray>("the secret\r\nplan\r\n"));
    QVERIFY(QFile::exists(source));
    // The tree learns of the load at the next save check.
    QVERIFY(w->modified());
    tickToCheck(w);
    tick(w, 11);
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

void TestNoteSaving::loadNoteFileWithDamagedDigits()
{
    // Stored without a password, the body is written as it is: not a digit string.
    const QString source = m_env->writeNote(QStringLiteral("damaged.note"), [](TNoteRecord& n) {
        n.Name = "Damaged";
        n.Encrypted = true;
        n.Body = NoteBody{"12x456"};
    });
    TfNote* w = newNote(false);
    typeInto(w, QStringLiteral("mine"));
    m_boxes->answerFile(source, 1);
    answerPasswordDialog(QStringLiteral("Sesame"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, w->bLoadClick());
    QVERIFY(m_boxes->messageTexts().isEmpty());
    QVERIFY(w->note().Name != QByteArray("Damaged"));
    QVERIFY(!w->note().Encrypted);
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("mine"));
    QVERIFY(!QFile::exists(w->note().FileName));
}

void TestNoteSaving::loadRefusesAFileThatCannotBeANote()
{
    const QString source = m_env->folder() + QStringLiteral("list.txt");
    writeAll(source, "Milk\nEggs\nBread\n");
    TfNote* w = newNote(false);
    typeInto(w, QStringLiteral("mine"));
    const QByteArray nameBefore = w->note().Name;
    m_boxes->answerFile(source, 1); // as a note file
    try {
        w->bLoadClick();
        QFAIL("a text file was loaded as a note");
    } catch (const NotANoteFileError& error) {
        QCOMPARE(error.path(), source);
    }
    QCOMPARE(w->note().Name, nameBefore);
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("mine"));
    QVERIFY(!QFile::exists(w->note().FileName));
    QCOMPARE(readAll(source), QByteArray("Milk\nEggs\nBread\n"));
}

void TestNoteSaving::loadTakesOnlyARegularFileOfANotesSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("filter");
    QTest::newRow("a FIFO as text") << "fifo" << 3;
    QTest::newRow("a FIFO as a note") << "fifo" << 1;
    QTest::newRow("the zero device") << "zero" << 3;
    QTest::newRow("a folder") << "folder" << 3;
    QTest::newRow("a file larger than a note file may be") << "large" << 2;
}

// What is not a regular file holds the program up or fills its memory when it is read; a file
// larger than a note file may be is not read either. An error box names it, and the note stays.
void TestNoteSaving::loadTakesOnlyARegularFileOfANotesSize()
{
    QFETCH(QString, kind);
    QFETCH(int, filter);
    QString source = m_env->folder() + kind;
    QString reason = QStringLiteral("Not a regular file");
    // Something that writes to the FIFO once it is opened for reading, so that a reader that
    // blocks in its open comes back with text instead of holding the test up.
    std::thread writer;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        writer = std::thread([path = QFile::encodeName(source)] {
            // A reader that closes at once makes the write fail (EPIPE), not end the test.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path.constData(), O_WRONLY);
            if (fd >= 0) {
                (void)!::write(fd, "fifo text\n", 10);
                ::close(fd);
            }
        });
    } else if (kind == QLatin1String("zero")) {
        source = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(source));
    } else {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kMaxNoteFileBytes + 1)); // sparse: nothing is written
        reason = QStringLiteral("File too large (%1 bytes)").arg(kMaxNoteFileBytes + 1);
    }

    TfNote* w = newNote(false);
    typeInto(w, QStringLiteral("mine"));
    const QByteArray nameBefore = w->note().Name;
    m_boxes->answerFile(source, filter);
    m_boxes->answer(MessageAnswer::Ok);
    Q_EMIT component<SchemeFlatButton>(w, "bLoad")->clicked();
    if (writer.joinable()) {
        // The writer is let go if the load never opened the FIFO.
        const int reader = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(reader);
    }

    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Cannot open file \"%1\". %2").arg(source, reason)});
    QCOMPARE(m_boxes->shown().last().messageKind, MessageKind::Error);
    QCOMPARE(w->note().Name, nameBefore);
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("mine"));
    QVERIFY(!w->modified());
    QVERIFY(!QFile::exists(w->note().FileName));
}

void TestNoteSaving::loadReadsANoteFileAsANoteWhateverTheFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("Notes") << 1;
    QTest::newRow("Text Files") << 2;
    QTest::newRow("All Files") << 3;
}

// The filter picked (the dialog keeps the last one) does not make a note file text: read as text,
// the note would hold the header up to its first zero byte.
void TestNoteSaving::loadReadsANoteFileAsANoteWhateverTheFilter()
{
    QFETCH(int, filter);
    TNoteRecord rec;
    InitNoteRecord(DefaultNote, rec);
    rec.Name = "Shopping list";
    rec.Category = "Home";
    rec.Body = NoteBody{"Milk", "Eggs"};
    const QString source = m_env->folder() + QStringLiteral("shopping.note");
    WriteNoteFile(rec, source);
    FreeNoteRecord(rec);

    TfNote* w = newNote(false);
    const QString own = w->note().FileName;
    typeInto(w, QStringLiteral("mine"));
    m_boxes->answerFile(source, filter);
    w->bLoadClick();

    QCOMPARE(w->note().FileName, own);
    QCOMPARE(w->note().Name, QByteArray("Shopping list"));
    QCOMPARE(component<SchemeBevelLabel>(w, "lCategory")->text(), QStringLiteral("Home"));
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("Milk\nEggs"));
    const StoredNote note = stored(own);
    QCOMPARE(note.rec.Name, QByteArray("Shopping list"));
    QCOMPARE(note.text, QByteArray("Milk\r\nEggs\r\n"));
    QCOMPARE(readAll(source).size(), kNoteHeaderSize + 12);
}

void TestNoteSaving::loadTextFile_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rich note shows it formatted") << true << QStringLiteral("Big news");
    QTest::newRow("plain note shows the source") << false << QStringLiteral("{\\rtf1\\ansi {\\b Big} news}");
}

void TestNoteSaving::loadTextFile()
{
    QFETCH(bool, rich);
    QFETCH(QString, shown);
    const QString source = m_env->folder() + QStringLiteral("letter.rtf");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi {\\b Big} news}\r\n");
    }
    TfNote* w = newNote(rich);
    const QString own = w->note().FileName;
    m_boxes->answerFile(source, 3);
    w->bLoadClick();
    QCOMPARE(m_boxes->shown().first().filter,
             QStringLiteral("Notes (*.note)|*.note|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    if (rich)
        QCOMPARE(richEditor(w)->plainText(), shown);
    else
        QCOMPARE(textLog(w)->toPlainText(), shown);
    QVERIFY(QFile::exists(own));
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
    QVERIFY(!w->modified());
}

void TestNoteSaving::loadTextFileInUtf8_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");
    const QString cafe = QStringLiteral("caf\u00e9 \u20ac5");
    // UTF-8 (with or without a byte-order mark) is read as UTF-8; the note stores Windows-1252.
    QTest::newRow("plain, UTF-8") << false
                                  << QByteArray("caf\xc3\xa9 \xe2\x82\xac"
                                                "5\r\n")
                                  << cafe
                                  << QByteArray("caf\xe9 \x80"
                                                "5\r\n");
    QTest::newRow("plain, UTF-8 with mark") << false
                                            << QByteArray("\xef\xbb\xbf"
                                                          "caf\xc3\xa9 \xe2\x82\xac"
                                                          "5")
                                            << cafe
                                            << QByteArray("caf\xe9 \x80"
                                                          "5\r\n");
    QTest::newRow("rich, UTF-8") << true
                                 << QByteArray("caf\xc3\xa9 \xe2\x82\xac"
                                               "5")
                                 << cafe << QByteArray();
    // Anything that is not valid UTF-8 is Windows-1252.
    QTest::newRow("plain, Windows-1252") << false
                                         << QByteArray("caf\xe9 \x80"
                                                       "5")
                                         << cafe
                                         << QByteArray("caf\xe9 \x80"
                                                       "5\r\n");
    // A character Windows-1252 has no byte for is stored as the plain note stores it.
    QTest::newRow("plain, beyond the code page")
        << false << QByteArray("\xce\xa9 ok") << QStringLiteral("? ok") << QByteArray("? ok\r\n");
}

void TestNoteSaving::loadTextFileInUtf8()
{
    QFETCH(bool, rich);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    const QString source = m_env->folder() + QStringLiteral("README");
    {
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    TfNote* w = newNote(rich);
    m_boxes->answerFile(source, 3);
    w->bLoadClick();
    if (rich) {
        QCOMPARE(richEditor(w)->plainText(), shown);
    } else {
        QCOMPARE(textLog(w)->toPlainText(), shown);
        QCOMPARE(NoteBodyText(w->note()), stored);
    }
}

void TestNoteSaving::loadAsksBeforeDiscardingStoredText()
{
    const QString path =
        m_env->writeNote(QStringLiteral("full.note"), [](TNoteRecord& n) { n.Body = NoteBody{"keep"}; });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    m_boxes->answer(MessageAnswer::No);
    w->bLoadClick();
    QCOMPARE(m_boxes->messageTexts(),
             QStringList{QStringLiteral("Warning: Loading a note will discard the current note. Proceed?")});
    QCOMPARE(m_boxes->shown().first().messageKind, MessageKind::Confirmation);
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("keep"));

    // Any answer but No goes on; a cancelled open dialog still stops.
    m_boxes->answer(MessageAnswer::Closed);
    m_boxes->cancelFile();
    w->bLoadClick();
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("keep"));
    QVERIFY(!w->modified());
}

void TestNoteSaving::noSaveCheckWhileLoadedNoteIsLaidOut()
{
    const QString source = m_env->writeNote(QStringLiteral("other.note"), [](TNoteRecord& n) {
        n.Name = "Other";
        n.Body = NoteBody{"loaded body"};
    });
    TfNote* w = newNote(false);
    const QString own = w->note().FileName;
    tickToCheck(w);
    tick(w, 10);
    typeInto(w, QStringLiteral("old editor text"));
    // A tick that comes while the window lays the loaded note out.
    int tagInside = -1;
    QTimer::singleShot(0, w, [w, &tagInside] {
        w->tCheckTimer();
        tagInside = w->checkMilliseconds();
    });
    // So does a click on X: it waits until the loaded note is in place.
    QTimer::singleShot(0, w, [w] { QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton); });
    m_boxes->answerFile(source, 1);
    w->bLoadClick();
    QCOMPARE(tagInside, 1100);
    QCOMPARE(stored(own).text, QByteArray("loaded body\r\n"));
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("loaded body"));
    // The check held back runs at the next tick, with the new sheet.
    tick(w);
    QCOMPARE(w->checkMilliseconds(), 0);
    QCOMPARE(stored(own).text, QByteArray("loaded body\r\n"));
    QCOMPARE(stored(own).rec.Name, QByteArray("Other"));
    QVERIFY(isOpen(own));
    QTRY_VERIFY(!isOpen(own));
    QCOMPARE(stored(own).text, QByteArray("loaded body\r\n"));
}

void TestNoteSaving::sendButtonOnlyTells()
{
    TfNote* w = newNote(false);
    m_boxes->answer(MessageAnswer::Ok);
    QTest::mouseClick(component<SchemeFlatButton>(w, "bSend"), Qt::LeftButton);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().messageKind, MessageKind::Error);
    QCOMPARE(m_boxes->shown().first().text,
             QStringLiteral("Not Implemented Yet\r\n(check website listed on About tab)"));
    QVERIFY(!w->modified());
    QVERIFY(!QFile::exists(w->note().FileName));
}

void TestNoteSaving::pinnedNoteRaisedAgainOnlyForOtherApplications()
{
    TfNote* pinned = newNote(false);
    TfNote* other = newNote(false);
    QTest::mousePress(component<SchemeFlatButton>(pinned, "bPin"), Qt::LeftButton);
    QVERIFY(windowbehaviour::isKeptAbove(pinned));

    // The focus moves to another window of the program: nothing is asserted.
    QApplication::setActiveWindow(other);
    windowbehaviour::setKeepAbove(pinned, false);
    tick(pinned);
    QCOMPARE(pinned->lastActiveWindow(), static_cast<QWidget*>(other));
    QVERIFY(!windowbehaviour::isKeptAbove(pinned));

    // Another application becomes active: the pinned note is placed on top again, once.
    QApplication::setActiveWindow(nullptr);
    tick(pinned);
    QCOMPARE(pinned->lastActiveWindow(), nullptr);
    QVERIFY(windowbehaviour::isKeptAbove(pinned));
    windowbehaviour::setKeepAbove(pinned, false);
    tick(pinned);
    QVERIFY(!windowbehaviour::isKeptAbove(pinned));
}

void TestNoteSaving::categoryButtonChangesCategory()
{
    m_env->mainWindow.categories = {"Other", "Work", "[Received] "};
    const QString path = m_env->writeNote(QStringLiteral("cat.note"), [](TNoteRecord& n) {
        n.Category = "Other";
        n.Body = NoteBody{"text"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    tickToCheck(w);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TdlgCategory*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no category dialog showed");
        auto* lista = component<QListWidget>(dialog, "lista");
        QCOMPARE(lista->count(), 2);
        const QRect item = lista->visualItemRect(lista->item(1));
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, item.center());
    });
    w->bCategoryClick();
    QCOMPARE(w->note().Category, QByteArray("Work"));
    QCOMPARE(component<SchemeBevelLabel>(w, "lCategory")->text(), QStringLiteral("Work"));
    QVERIFY(w->modified());
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
    QCOMPARE(stored(path).rec.Category, QByteArray("Other"));
    tick(w, 11);
    QCOMPARE(stored(path).rec.Category, QByteArray("Work"));
    QCOMPARE(m_env->mainWindow.rebuilds, 2);

    // Cancel keeps the category.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TdlgCategory*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no category dialog showed");
        QTest::mouseClick(component<SchemeButton>(dialog, "bCancel"), Qt::LeftButton);
    });
    w->bCategoryClick();
    QCOMPARE(w->note().Category, QByteArray("Work"));
    QVERIFY(!w->modified());
}

void TestNoteSaving::failedTimerSaveIsToldOnceAndXKeepsWindow()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    const QByteArray before = readAll(path);
    QVERIFY(!before.isEmpty());
    component<QLineEdit>(w, "eName")->setText(QStringLiteral("renamed"));
    typeInto(w, QStringLiteral(" second"));
    {
        FileSizeLimit limit(100);
        m_boxes->answer(MessageAnswer::Ok);
        component<DemandTimer>(w, "tCheck")->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 1, 3000);
        QCOMPARE(m_boxes->shown().first().messageKind, MessageKind::Error);
        QCOMPARE(m_boxes->shown().first().text, QStringLiteral("Stream write error"));
        // Asleep until the retry wakes it.
        QVERIFY(!component<DemandTimer>(w, "tCheck")->isAwake());
        QVERIFY(component<QTimer>(w, "tRetry")->isActive());
        QTest::qWait(300);
        QVERIFY(!component<DemandTimer>(w, "tCheck")->isAwake());
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(readAll(path), before);
        QVERIFY(w->modified());
        QCOMPARE(w->note().Name, QByteArray("renamed"));
        QCOMPARE(m_env->mainWindow.rebuilds, 0);

        // X reports the failure again and leaves the window open.
        m_boxes->answer(MessageAnswer::Ok);
        QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
        QCOMPARE(m_boxes->messageTexts(),
                 QStringList({QStringLiteral("Stream write error"), QStringLiteral("Stream write error")}));
        QVERIFY(isOpen(path));
        QVERIFY(!w->closedByUser());
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(NotesFolder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }
    // Once writing works again, X saves and closes.
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(!isOpen(path));
    QCOMPARE(stored(path).text, QByteArray("first second\r\n"));
    QCOMPARE(stored(path).rec.Name, QByteArray("renamed"));
    QCOMPARE(m_env->mainWindow.rebuilds, 1);
}

void TestNoteSaving::folderThatCannotBeMadeFailsSave()
{
    QDir(NotesFolder()).removeRecursively();
    {
        QFile blocker(m_env->folder() + QStringLiteral("Notes"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("nowhere to go"));
    // Typing alone is saved in the background: the failure reaches the error box when the write
    // ends, and the timer sleeps until the retry.
    m_boxes->answer(MessageAnswer::Ok);
    component<DemandTimer>(w, "tCheck")->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 1, 3000);
    QCOMPARE(m_boxes->shown().first().messageKind, MessageKind::Error);
    QVERIFY(m_boxes->shown().first().text.startsWith(QStringLiteral("I/O error")));
    QVERIFY(!component<DemandTimer>(w, "tCheck")->isAwake());
    // The next change is saved by the next check: the write fails as before, and says nothing more.
    typeInto(w, QStringLiteral("!"));
    QVERIFY(component<DemandTimer>(w, "tCheck")->isAwake());
    QTRY_VERIFY_WITH_TIMEOUT(!component<DemandTimer>(w, "tCheck")->isAwake(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(textSheet(w)->modified(), 3000);
    QCOMPARE(m_boxes->shown().size(), 1);
    // X reports the failure again and leaves the window open.
    m_boxes->answer(MessageAnswer::Ok);
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QCOMPARE(m_boxes->shown().size(), 2);
    QCOMPARE(m_boxes->shown().last().text, m_boxes->shown().first().text);
    QVERIFY(isOpen(path));
    QVERIFY(QFileInfo(m_env->folder() + QStringLiteral("Notes")).isFile());
}

// On a full disk every save check after a change fails again; the box comes once, and again only
// after a save of the note has reached the disk in between.
void TestNoteSaving::aSaveErrorIsToldAgainOnlyAfterASaveSucceeded()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    {
        FileSizeLimit limit(100);
        m_boxes->answer(MessageAnswer::Ok);
        typeInto(w, QStringLiteral(" second"));
        tick(w, 11);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 1, 3000);
        for (const QString& more : {QStringLiteral(" third"), QStringLiteral(" fourth")}) {
            typeInto(w, more);
            tick(w, 11);
            // The failure came back: the note is changed again.
            QTRY_VERIFY_WITH_TIMEOUT(textSheet(w)->modified(), 3000);
        }
        QCOMPARE(m_boxes->shown().size(), 1);
    }
    typeInto(w, QStringLiteral(" fifth"));
    tick(w, 11);
    QTRY_VERIFY_WITH_TIMEOUT(!component<QTimer>(w, "tRetry")->isActive(), 3000);
    QCOMPARE(stored(path).text, QByteArray("first second third fourth fifth\r\n"));
    {
        FileSizeLimit limit(100);
        m_boxes->answer(MessageAnswer::Ok);
        typeInto(w, QStringLiteral(" sixth"));
        tick(w, 11);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 2, 3000);
    }
    QCOMPARE(m_boxes->messageTexts(), QStringList(2, QStringLiteral("Stream write error")));
}

// After a failed save the note is written again by itself, a few seconds later and without a box
// while the disk stays full, until the write succeeds: no change is needed for it.
void TestNoteSaving::failedSaveIsTriedAgainByItself()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    typeInto(w, QStringLiteral(" second"));
    auto* retry = w->findChild<QTimer*>(QStringLiteral("tRetry"));
    QVERIFY(retry);
    {
        FileSizeLimit limit(100);
        m_boxes->answer(MessageAnswer::Ok);
        component<DemandTimer>(w, "tCheck")->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 1, 3000);
        QVERIFY(retry->isActive());
        QVERIFY(!component<DemandTimer>(w, "tCheck")->isAwake());
        // Tried again at once from now on, the save still fails, silently.
        retry->setInterval(0);
        retry->start();
        QTest::qWait(2500);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(stored(path).text, QByteArray("first\r\n"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(stored(path).text, QByteArray("first second\r\n"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!retry->isActive(), 3000);
    QVERIFY(!textSheet(w)->modified());
    QCOMPARE(m_boxes->shown().size(), 1);
}

void TestNoteSaving::readOnlyFolderFailsSave()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    const QByteArray before = readAll(path);
    QFile::setPermissions(NotesFolder(), QFile::ReadOwner | QFile::ExeOwner);
    typeInto(w, QStringLiteral(" more"));
    m_boxes->answer(MessageAnswer::Ok);
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QFile::setPermissions(NotesFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY(m_boxes->shown().first().text.startsWith(QStringLiteral("Cannot create file")));
    QVERIFY(isOpen(path));
    QCOMPARE(readAll(path), before);
}

// The password dialog of a load runs its own event loop; a delete of the note from elsewhere then
// closes the window. The load must not go on in the closed window: the deleted file stays deleted,
// and the window is freed only once the command has returned.
void TestNoteSaving::noteDeletedWhileLoadWaitsForPassword()
{
    const QString own = m_env->writeNote(QStringLiteral("own.note"), [](TNoteRecord& n) { n.Body = NoteBody{"keep"}; });
    const QString locked = m_env->writeNote(
        QStringLiteral("locked.note"),
        [](TNoteRecord& n) {
            n.Body = NoteBody{"secret"};
            n.Encrypted = true;
        },
        "pw");
    OpenNoteWindow(own, QString(), true);
    QPointer<TfNote> w = lastOpened();
    QVERIFY(w);

    m_boxes->answer(MessageAnswer::Yes); // discard the current note
    m_boxes->answerFile(locked, 1);
    m_boxes->answer(MessageAnswer::Yes); // delete the note
    bool deleted = false;
    QTimer::singleShot(0, [&] {
        deleted = DeleteNote(own);
        answerPasswordDialog(QStringLiteral("pw"));
    });
    Q_EMIT component<SchemeFlatButton>(w, "bLoad")->clicked();

    QVERIFY(deleted);
    QVERIFY(!QFile::exists(own));
    QVERIFY(!isOpen(own));
    QVERIFY(w); // still there while the command unwinds
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

// Pressing the lock marks the note locked before its password is asked; a save check that comes
// in between (the timer runs during the dialog) has no password and must not write a file marked
// locked over plain text, which no password would open.
void TestNoteSaving::saveWhileLockAwaitsPasswordStaysOpenable()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, QStringLiteral("hello"));
    Q_EMIT component<SchemeFlatButton>(w, "bLock")->mouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QVERIFY(w->note().Encrypted);
    tick(w, 11);
    const StoredNote note = stored(path);
    QVERIFY(!note.rec.Encrypted);
    QCOMPARE(note.text, QByteArray("hello\r\n"));

    // Released outside the button, the press gives no password and the note stays unlocked.
    Q_EMIT component<SchemeFlatButton>(w, "bLock")->mouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(-1, -1));
    QVERIFY(!w->note().Encrypted);
}

// Switching the lock on or off, or locking with a new password, is saved by the next save check
// like typing: a program end before any other change must not leave the text unencrypted.
void TestNoteSaving::lockingIsWrittenAtTheNextSaveCheck()
{
    const QString path =
        m_env->writeNote(QStringLiteral("lock.note"), [](TNoteRecord& n) { n.Body = NoteBody{"the secret"}; });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    tickToCheck(w);
    tick(w, 11);
    QVERIFY(!stored(path).rec.Encrypted);

    answerPasswordDialog(QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(!stored(path).rec.Encrypted); // written by the check, not at once
    tick(w, 11);
    StoredNote note = stored(path);
    QVERIFY(note.rec.Encrypted);
    QVERIFY(!note.text.contains("secret"));
    QCOMPARE(DecryptNoteBody(note.text, "pw", DamagedDigits::AsWrongPassword),
             std::optional<QByteArray>("the secret\r\n"));

    // Unlocked, the text is stored plain again.
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    tick(w, 11);
    note = stored(path);
    QVERIFY(!note.rec.Encrypted);
    QCOMPARE(note.text, QByteArray("the secret\r\n"));

    // Locked again with another password: the file follows it.
    answerPasswordDialog(QStringLiteral("new"), QStringLiteral("new"));
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    tick(w, 11);
    note = stored(path);
    QCOMPARE(DecryptNoteBody(note.text, "new", DamagedDigits::AsWrongPassword),
             std::optional<QByteArray>("the secret\r\n"));
    QCOMPARE(m_env->mainWindow.rebuilds, 0);
}

void TestNoteSaving::movedNoteIsSavedAtTheNextCheck_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("dragged") << QStringLiteral("move");
    QTest::newRow("resized") << QStringLiteral("resize");
    QTest::newRow("rolled up") << QStringLiteral("roll");
    QTest::newRow("pinned") << QStringLiteral("pin");
}

// Moving, resizing, rolling a note up or pinning it is a change of its own: the save check writes it
// although the text stays as it was.
void TestNoteSaving::movedNoteIsSavedAtTheNextCheck()
{
    QFETCH(QString, how);
    const QString path = m_env->writeNote(QStringLiteral("placed.note"), [](TNoteRecord& n) {
        n.Left = 10;
        n.Top = 20;
        n.Width = 300;
        n.Height = 300;
        n.Body = NoteBody{"text"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    tickToCheck(w);
    tick(w, 11);
    const QByteArray before = readAll(path);
    QCOMPARE(stored(path).rec.Left, 10); // laid out where it was stored: nothing to write

    if (how == QLatin1String("move"))
        w->move(200, 150);
    else if (how == QLatin1String("resize"))
        w->resize(360, 250);
    else if (how == QLatin1String("pin"))
        QTest::mouseClick(component<SchemeFlatButton>(w, "bPin"), Qt::LeftButton);
    else
        QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    tick(w, 10);
    QCOMPARE(readAll(path), before);
    tick(w);
    const StoredNote note = stored(path);
    const QRect expected = how == QLatin1String("move")     ? QRect(200, 150, 300, 300)
                           : how == QLatin1String("resize") ? QRect(10, 20, 360, 250)
                                                            : QRect(10, 20, 300, 300);
    QCOMPARE(QRect(note.rec.Left, note.rec.Top, note.rec.Width, note.rec.Height), expected);
    QCOMPARE(note.rec.RolledUp, how == QLatin1String("roll"));
    QCOMPARE(note.rec.OnTop, how == QLatin1String("pin"));
    QCOMPARE(note.text, QByteArray("text\r\n"));

    // Written once: the next check finds nothing to do.
    QFile::remove(path);
    tick(w, 11);
    QVERIFY(!QFile::exists(path));
}

// Every byte but CR, LF and NUL comes back from a plain note's editor as it went in.
void TestNoteSaving::plainSaveKeepsEveryByte()
{
    QByteArray line;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            line += char(b);
    }
    const QString path = m_env->writeNote(QStringLiteral("bytes.note"), [&line](TNoteRecord& n) {
        n.Body = NoteBody{line,
                          "a\xa0"
                          "b",
                          "\xa0"};
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(!isOpen(path));
    QCOMPARE(stored(path).text, line + "\r\na\xa0"
                                       "b\r\n\xa0\r\n");
}

// At program end each window runs its save check once more: what was typed since the last check is
// written, and a window without changes writes nothing.
void TestNoteSaving::finalSaveCheckWritesWhatChanged()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, QStringLiteral("last second"));
    w->finalSaveCheck();
    QCOMPARE(stored(path).text, QByteArray("last second\r\n"));
    QFile::remove(path);
    w->finalSaveCheck();
    QVERIFY(!QFile::exists(path));

    // A pin or an unpin since the last check is written too.
    for (const bool pinned : {true, false}) {
        QTest::mouseClick(component<SchemeFlatButton>(w, "bPin"), Qt::LeftButton);
        w->finalSaveCheck();
        QCOMPARE(stored(path).rec.OnTop, pinned);
        QCOMPARE(stored(path).text, QByteArray("last second\r\n"));
    }
}

void TestNoteSaving::richTimerSaveWritesTheRtfOfThatMoment_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain file") << QString();
    QTest::newRow("locked") << QStringLiteral("pw");
}

// The save check of a rich note takes the editor's content (a small note's in its first slice) and
// makes its RTF (and the encrypted body) while the user may type on: the file holds that content.
void TestNoteSaving::richTimerSaveWritesTheRtfOfThatMoment()
{
    QFETCH(QString, password);
    TfNote* w = newNote(true);
    const QString path = w->note().FileName;
    if (!password.isEmpty()) {
        answerPasswordDialog(password, password);
        QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    }
    tickToCheck(w);
    typeInto(w, QStringLiteral("saved {text}"));
    tick(w, 10);
    const QByteArray expected = JoinNoteLines(SplitNoteText(richEditor(w)->rtfContent()));
    w->tCheckTimer();
    component<DemandTimer>(w, "tCheck")->stop();
    typeInto(w, QStringLiteral(" typed after"));
    notewrites::waitForAll();

    const StoredNote note = stored(path);
    QCOMPARE(note.rec.Encrypted, !password.isEmpty());
    QCOMPARE(note.rec.RichText, true);
    const QByteArray body =
        password.isEmpty()
            ? note.text
            : DecryptNoteBody(note.text, password.toLatin1(), DamagedDigits::AsWrongPassword).value_or("");
    QCOMPARE(body, expected);
    QVERIFY(body.contains("saved \\{text\\}\\par"));
    QCOMPARE(m_env->mainWindow.rebuilds, 0);

    // What was typed after it goes with the next check.
    tick(w, 11);
    QVERIFY(stored(path).text != note.text);
    QVERIFY(!richSheet(w)->modified());
}

// The body made on the writing thread becomes the note's: a command that reads it sees the text of
// the last save, and one that replaces it is not undone by a save still under way.
void TestNoteSaving::richBodyMadeInTheBackgroundReachesTheNote()
{
    TfNote* w = newNote(true);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    QVERIFY(QFile::exists(path));
    // The new note had no text; now Load asks before discarding it.
    m_boxes->answer(MessageAnswer::No);
    w->bLoadClick();
    QCOMPARE(m_boxes->messageTexts(),
             QStringList{QStringLiteral("Warning: Loading a note will discard the current note. Proceed?")});

    // A background save, then plain text before its body came back: the plain text stays the note's.
    typeInto(w, QStringLiteral(" second"));
    tick(w, 11);
    m_boxes->answer(MessageAnswer::Yes);
    w->bFormatClick();
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("first second"));
    tick(w, 11);
    StoredNote note = stored(path);
    QCOMPARE(note.rec.RichText, false);
    QCOMPARE(note.text, QByteArray("first second\r\n"));
    m_boxes->answer(MessageAnswer::No);
    w->bLoadClick();
    QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("first second"));
    w->bFormatClick();
    QCOMPARE(richEditor(w)->plainText(), QStringLiteral("first second"));
}

// A large note's save check takes its content over several turns of the event loop; the program's
// end in between still writes what the check saw.
void TestNoteSaving::programEndWritesASaveStillTakingItsContent()
{
    const QString path = m_env->writeNote(QStringLiteral("large.note"), [](TNoteRecord& n) {
        n.RichText = true;
        NoteBody lines{"{\\rtf1\\ansi "};
        for (int i = 0; i < 60000; ++i)
            lines << "\\pard line\\b  bold\\b0\\par";
        lines << "}";
        n.Body = lines;
    });
    OpenNoteWindow(path, QString(), true);
    TfNote* w = lastOpened();
    tickToCheck(w);
    QTextCursor(richEditor(w)->document()).insertText(QStringLiteral("FIRSTLINE "));
    tick(w, 10);
    w->tCheckTimer();
    component<DemandTimer>(w, "tCheck")->stop();
    QVERIFY(!stored(path).text.contains("FIRSTLINE"));

    notewin::saveOpenNoteWindows();
    const QByteArray text = stored(path).text;
    QVERIFY(text.contains("FIRSTLINE line"));
    QCOMPARE(text.count("bold"), 60000);
}

void TestNoteSaving::failedSaveIsMadeAgain_data()
{
    QTest::addColumn<bool>("rich");
    // A name change makes the timer's save write at once, in its handler; typing alone is written
    // in the background and fails later.
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("then");
    QTest::newRow("plain, next change") << false << false << QStringLiteral("change");
    QTest::newRow("rich, next change") << true << false << QStringLiteral("change");
    QTest::newRow("plain renamed, next change") << false << true << QStringLiteral("change");
    QTest::newRow("plain, X") << false << false << QStringLiteral("close");
    QTest::newRow("rich, X") << true << false << QStringLiteral("close");
    QTest::newRow("plain, program end") << false << false << QStringLiteral("end");
    QTest::newRow("rich, program end") << true << false << QStringLiteral("end");
    QTest::newRow("rich renamed, program end") << true << true << QStringLiteral("end");
}

// A save check whose write fails (a full disk) leaves the note changed: its checks stop until the
// next change starts them again, and X and the program's end write what the failed save could not.
void TestNoteSaving::failedSaveIsMadeAgain()
{
    QFETCH(bool, rich);
    QFETCH(bool, renamed);
    QFETCH(QString, then);
    TfNote* w = newNote(rich);
    const QString path = w->note().FileName;
    const QByteArray name = renamed ? QByteArray("renamed") : w->note().Name;
    const auto sheetModified = [w] { return richSheet(w) ? richSheet(w)->modified() : textSheet(w)->modified(); };
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    QVERIFY(stored(path).text.contains("first"));
    if (renamed)
        component<QLineEdit>(w, "eName")->setText(QStringLiteral("renamed"));
    typeInto(w, QStringLiteral(" second"));
    {
        FileSizeLimit limit(100);
        m_boxes->answer(MessageAnswer::Ok);
        component<DemandTimer>(w, "tCheck")->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->shown().size(), 1, 3000);
    }
    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Stream write error")});
    QVERIFY(!stored(path).text.contains("second"));
    QVERIFY(sheetModified());
    QCOMPARE(w->modified(), renamed);
    QVERIFY(!component<DemandTimer>(w, "tCheck")->isAwake());

    if (then == QLatin1String("change")) {
        typeInto(w, QStringLiteral("!"));
        QVERIFY(component<DemandTimer>(w, "tCheck")->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(stored(path).text.contains("first second!"), 3000);
        QVERIFY(!sheetModified());
    } else if (then == QLatin1String("close")) {
        QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
        QVERIFY(!isOpen(path));
        QVERIFY(stored(path).text.contains("first second"));
    } else {
        QVERIFY(notewin::saveOpenNoteWindows());
        QVERIFY(stored(path).text.contains("first second"));
    }
    QCOMPARE(stored(path).rec.Name, name);
    QCOMPARE(m_env->mainWindow.rebuilds, renamed ? 1 : 0);
    QCOMPARE(m_boxes->shown().size(), 1);
}

// At the end, a save that cannot be made is told once, in an error box, also when a save check's
// write was still under way, and the note stays changed for a later try.
void TestNoteSaving::programEndTellsASaveItCannotMake()
{
    TfNote* w = newNote(false);
    const QString path = w->note().FileName;
    tickToCheck(w);
    typeInto(w, QStringLiteral("first"));
    tick(w, 11);
    typeInto(w, QStringLiteral(" second"));
    {
        FileSizeLimit limit(100);
        tick(w, 10);
        w->tCheckTimer();
        component<DemandTimer>(w, "tCheck")->stop();
        m_boxes->answer(MessageAnswer::Ok);
        QVERIFY(!notewin::saveOpenNoteWindows());
    }
    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Stream write error")});
    QCOMPARE(stored(path).text, QByteArray("first\r\n"));
    QVERIFY(textSheet(w)->modified());
    w->finalSaveCheck();
    QCOMPARE(stored(path).text, QByteArray("first second\r\n"));
}

// A box at the end waits for the user, and the end of a session may kill the program meanwhile: the
// notes that can be written are on disk before the first box tells of one that cannot.
void TestNoteSaving::programEndWritesEveryNoteBeforeItsFirstBox()
{
    const QString first =
        m_env->writeNote(QStringLiteral("first.note"), [](TNoteRecord& n) { n.Body = NoteBody{"a"}; });
    const QString second =
        m_env->writeNote(QStringLiteral("second.note"), [](TNoteRecord& n) { n.Body = NoteBody{"b"}; });
    OpenNoteWindow(first, QString(), true);
    TfNote* w = lastOpened();
    OpenNoteWindow(second, QString(), true);
    TfNote* other = lastOpened();
    typeInto(w, QStringLiteral("changed "));
    typeInto(other, QStringLiteral("changed "));
    // A folder in its place: the first note cannot be written.
    QVERIFY(QFile::remove(first));
    QVERIFY(QDir().mkdir(first));
    QByteArray secondWhenTold;
    int told = 0;
    m_boxes->setFailureHandler([&](const QString&) {
        ++told;
        secondWhenTold = stored(second).text;
    });
    QVERIFY(!notewin::saveOpenNoteWindows());
    QCOMPARE(told, 1);
    QCOMPARE(secondWhenTold, QByteArray("changed b\r\n"));
    QVERIFY(QDir().rmdir(first));
}

QTEST_MAIN(TestNoteSaving)
#include "test_note_saving.moc"
