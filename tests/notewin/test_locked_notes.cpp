/*
 * Opens locked notes in real note windows and checks what the user ends up with. A note is stored
 * encrypted, the answers for the password dialog and for message boxes are set up first, and then
 * the open call runs until those dialogs are done. The outcome is read from the list of open
 * windows, from the shared OpenNotes entries and from the message texts. Setting answers up
 * beforehand is essential, because the open call returns only after its dialogs have closed.
 */
#include "notewintestsupport.h"

#include "notewin/frame_sheettext.h"

#include "crypto/OrvikCrypt.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/scripteddialogs.h"

#include <QPlainTextEdit>

#include <memory>

class TestLockedNotes final : public QObject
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
        // A scripted answer that was not used fails the test, so a message box that was expected
        // but did not appear is noticed here.
        QVERIFY(m_boxes->allAnswered());
        m_boxes.reset();
        m_env.reset();
    }

    void openingAsksThePassword_data();
    void openingAsksThePassword();
    void damagedDigitsAreAnInvalidPassword();
    void reopeningAsksAgainAndCancellingLeavesItClosed();
    void openedMeanwhileWhilePasswordIsAskedGivesOneWindow();
    void passwordOutsideTheCodePageKeepsItsCharacters();

private:
    // A note locked with the password "Sesame", stored as the cipher writes it.
    QString lockedNote()
    {
        return m_env->writeNote(QStringLiteral("locked.note"), [](TNoteRecord& n) {
            n.Encrypted = true;
            // The cipher gets the whole text with a CRLF after each line, the last included, and
            // its result is stored as a single body line.
            n.Body = NoteBody{EncryptNoteText(QByteArray("the secret\r\nplan\r\n"), QByteArray("Sesame"))};
        });
    }

    std::unique_ptr<NoteWindowEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_boxes;
};

void TestLockedNotes::openingAsksThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << "Sesame" << true;
    // It differs from the right password only in the case of its first letter, so a comparison
    // that ignored case would fail this row.
    QTest::newRow("wrong password") << "sesame" << false;
}

void TestLockedNotes::openingAsksThePassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    const QString path = lockedNote();
    // An answer is queued only for the row that shows a box; queued for the right password, it
    // would be left over and fail cleanup.
    if (!opens)
        m_boxes->answer(MessageAnswer::Ok);
    answerPasswordDialog(typed);
    OpenNoteWindow(path, QString(), true);

    QCOMPARE(m_boxes->messageTexts(), opens ? QStringList() : QStringList{QStringLiteral("Invalid Password")});
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), opens ? 1 : 0);
    QCOMPARE(OpenNotes.size(), opens ? 1 : 0);
    if (opens) {
        TfNote* w = windows.first();
        QCOMPARE(w->password(), QByteArray("Sesame"));
        QVERIFY(w->note().Encrypted);
        QVERIFY(component<SchemeFlatButton>(w, "bLock")->isToggled());
        // The CRLF after "plan" ends that line and does not add an empty third one.
        QCOMPARE(w->note().Body.value(), (NoteBody{"the secret", "plan"}));
        QCOMPARE(textLog(w)->toPlainText(), QStringLiteral("the secret\nplan"));
    }
}

void TestLockedNotes::damagedDigitsAreAnInvalidPassword()
{
    const QString path = m_env->writeNote(QStringLiteral("damaged.note"), [](TNoteRecord& n) {
        n.Encrypted = true;
        // Three characters are the length of one stored ciphertext byte, but the "a" is no digit.
        n.Body = NoteBody{"12a"};
    });
    m_boxes->answer(MessageAnswer::Ok);
    answerPasswordDialog(QStringLiteral("Sesame"));
    OpenNoteWindow(path, QString(), true);
    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Invalid Password")});
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QVERIFY(OpenNotes.isEmpty());
}

void TestLockedNotes::reopeningAsksAgainAndCancellingLeavesItClosed()
{
    const QString path = lockedNote();
    answerPasswordDialog(QStringLiteral("Sesame"));
    OpenNoteWindow(path, QString(), true);
    QCOMPARE(NoteWindowEnvironment::openWindows().size(), 1);
    // Set up only after the first opening, so that it meets the dialog of the reopening. The old
    // window is gone even though the new one is refused.
    cancelPasswordDialog();
    ReopenNoteWindow(path);
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());
    QVERIFY(OpenNotes.isEmpty());
}

// While the password of a locked note is asked, a second request for the same note (the tray, a
// second start) opens it first; the first request then brings that window up instead of a second.
void TestLockedNotes::openedMeanwhileWhilePasswordIsAskedGivesOneWindow()
{
    const QString path = lockedNote();
    // The timer fires while the outer call waits for its password. The inner opening is answered
    // and completed first, and only then is the outer dialog answered.
    QTimer::singleShot(0, [&] {
        answerPasswordDialog(QStringLiteral("Sesame"));
        OpenNoteWindow(path, QString(), true);
        answerPasswordDialog(QStringLiteral("Sesame"));
    });
    OpenNoteWindow(path, QString(), true);

    // The comma ends the path within an entry, so a longer path that merely begins the same is not
    // counted.
    QCOMPARE(OpenNotes.filter(path + QLatin1Char(',')).size(), 1);
    QCOMPARE(NoteWindowEnvironment::openWindows().size(), 1);
}

// A password with characters that Windows-1252 lacks keys the cipher with its UTF-8 bytes: another
// password of as many such characters does not open the note.
void TestLockedNotes::passwordOutsideTheCodePageKeepsItsCharacters()
{
    const QString cyrillic = QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c");
    // Both passwords have six letters. If unknown characters became question marks, both would
    // turn into the same six bytes and the wrong one would open the note.
    const QString greek = QStringLiteral("\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6");
    QCOMPARE(notewin::passwordBytes(cyrillic), cyrillic.toUtf8());
    // A password that the code page holds keeps its bytes, which stored notes were locked with.
    QCOMPARE(notewin::passwordBytes(QStringLiteral("caf\u00e9\u20ac")), QByteArray("caf\xe9\x80"));

    NewNote(QString());
    TfNote* w = NoteWindowEnvironment::openWindows().first();
    // Copied now, because the window is closed before the path is needed again.
    const QString path = w->note().FileName;
    QTest::keyClicks(w->sheetEditor(), QStringLiteral("the secret"));
    answerPasswordDialogWithText(cyrillic, cyrillic);
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QCOMPARE(w->password(), cyrillic.toUtf8());
    // Closing has to store the note, since the openings below read it back from this path.
    QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
    QVERIFY(OpenNotes.isEmpty());

    m_boxes->answer(MessageAnswer::Ok);
    answerPasswordDialogWithText(greek);
    OpenNoteWindow(path, QString(), true);
    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Invalid Password")});
    QVERIFY(NoteWindowEnvironment::openWindows().isEmpty());

    answerPasswordDialogWithText(cyrillic);
    OpenNoteWindow(path, QString(), true);
    const QList<TfNote*> windows = NoteWindowEnvironment::openWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(textLog(windows.first())->toPlainText(), QStringLiteral("the secret"));
}

QTEST_MAIN(TestLockedNotes)
#include "test_locked_notes.moc"
