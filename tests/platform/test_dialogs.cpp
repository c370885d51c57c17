/*
 * Checks the Dialogs interface from two sides: through ScriptedDialogs, which gives queued answers
 * and records what was asked, and through the real Qt dialogs, which timers operate while they
 * wait modally. A ScriptedDialogs is what Dialogs::instance() returns for as long as it lives, so
 * the tests of real dialogs must run with none alive. Scripted tests queue their answers first,
 * then make the calls, then compare the records in shown(). Tests of real dialogs start a timer
 * first, because the call that opens the dialog blocks until the dialog closes.
 */
#include "platform/dialogs.h"
#include "platform/qtdialogs.h"
#include "platform/scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestDialogs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptedDialogsInstallThemselves();
    void answersMessageBoxesAndRecordsThem();
    void answersPromptsAndFileDialogs();
    void unscriptedOrMismatchedDialogFails();
    void filterListInQtForm();
    void realMessageBoxShowsTextAndReturnsAnswer();
    void realFontDialogKeys_data();
    void realFontDialogKeys();
    void realDialogsStayOnTop();
};

void TestDialogs::scriptedDialogsInstallThemselves()
{
    // Kept so that the last comparison proves the same object is back, not just another QtDialogs.
    Dialogs* real = &Dialogs::instance();
    QVERIFY(dynamic_cast<QtDialogs*>(real));
    {
        // Scripted dialogs nest like a stack: the current instance goes real, outer, inner, outer,
        // real. Each destructor brings back the one that was current before, so they must be
        // destroyed in reverse order, which the scopes ensure.
        ScriptedDialogs outer;
        QCOMPARE(&Dialogs::instance(), static_cast<Dialogs*>(&outer));
        {
            ScriptedDialogs inner;
            QCOMPARE(&Dialogs::instance(), static_cast<Dialogs*>(&inner));
        }
        QCOMPARE(&Dialogs::instance(), static_cast<Dialogs*>(&outer));
    }
    QCOMPARE(&Dialogs::instance(), real);
}

void TestDialogs::answersMessageBoxesAndRecordsThem()
{
    ScriptedDialogs dialogs;
    // Answers are used in the order they are queued: Ok for error(), No for confirm(), Closed for
    // message(), Ok for information(). A box with just an OK button uses up an answer too.
    dialogs.answer(MessageAnswer::Ok);
    dialogs.answer(MessageAnswer::No);
    dialogs.answer(MessageAnswer::Closed);
    dialogs.answer(MessageAnswer::Ok);

    Dialogs::instance().error(QStringLiteral("Invalid Password"));
    QCOMPARE(Dialogs::instance().confirm(QStringLiteral("Are you sure you want to exit Quillory?")), MessageAnswer::No);
    QCOMPARE(Dialogs::instance().message(MessageKind::Warning, QStringLiteral("Discard?\r\nSure?"),
                                         MessageButtons::YesNo, QString()),
             MessageAnswer::Closed);
    Dialogs::instance().information(QStringLiteral("Usage"), QStringLiteral("Help"));
    // Fails when an answer is left over, that is, when the program asked less often than the
    // script expected.
    QVERIFY(dialogs.allAnswered());

    const auto& shown = dialogs.shown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0].messageKind, MessageKind::Error);
    QCOMPARE(shown[0].buttons, MessageButtons::Ok);
    // error() takes no caption, so the program's name stands in.
    QCOMPARE(shown[0].caption, QStringLiteral("Quillory"));
    QCOMPARE(shown[1].messageKind, MessageKind::Confirmation);
    QCOMPARE(shown[1].buttons, MessageButtons::YesNo);
    QCOMPARE(shown[2].messageKind, MessageKind::Warning);
    QCOMPARE(shown[2].text, QStringLiteral("Discard?\r\nSure?")); // exactly as given
    QCOMPARE(shown[3].caption, QStringLiteral("Help"));
    QCOMPARE(dialogs.messageTexts(),
             (QStringList{QStringLiteral("Invalid Password"), QStringLiteral("Are you sure you want to exit Quillory?"),
                          QStringLiteral("Discard?\r\nSure?"), QStringLiteral("Usage")}));
}

void TestDialogs::answersPromptsAndFileDialogs()
{
    ScriptedDialogs dialogs;
    // One queue serves all kinds of dialog, so these six answers must match the six calls below in
    // kind as well as in order.
    dialogs.answerInput(QStringLiteral("Work"));
    dialogs.cancelInput();
    dialogs.answerFile(QStringLiteral("/tmp/x.rtf"), 2);
    dialogs.cancelFile();
    dialogs.answerColor(QColor(Qt::red));
    FontDialogState chosen{QFont(QStringLiteral("Tahoma"), 12), QColor(Qt::blue)};
    dialogs.answerFont(chosen);

    // The value goes both ways: it presets the edit and receives the answer. The record keeps the
    // preset "New Category" although the variable holds "Work" afterwards.
    QString value = QStringLiteral("New Category");
    QVERIFY(Dialogs::instance().inputQuery(QStringLiteral("New Category"), QStringLiteral("Name:"), value));
    QCOMPARE(value, QStringLiteral("Work"));
    QVERIFY(!Dialogs::instance().inputQuery(QStringLiteral("Rename"), QStringLiteral("Name:"), value));
    QCOMPARE(value, QStringLiteral("Work")); // cancelled: unchanged

    FileDialogState save;
    // Description and pattern alternate between the bars. The filter index counts pairs from 1, so
    // the answer's 2 means the RichText pair.
    save.filter = QStringLiteral("Notes (*.note)|*.note|RichText Files (*.rtf)|*.rtf");
    save.fileName = QStringLiteral("/tmp/old.note");
    QVERIFY(Dialogs::instance().saveFile(save));
    QCOMPARE(save.fileName, QStringLiteral("/tmp/x.rtf"));
    QCOMPARE(save.filterIndex, 2);
    // The same state is used again without a reset, so this dialog opens with filter index 2, as
    // its record shows further down.
    QVERIFY(!Dialogs::instance().openFile(save));
    QCOMPARE(save.fileName, QStringLiteral("/tmp/x.rtf")); // the last name is kept

    QColor color = Qt::black;
    QVERIFY(Dialogs::instance().chooseColor(color));
    QCOMPARE(color, QColor(Qt::red));
    FontDialogState font;
    QVERIFY(Dialogs::instance().chooseFont(font));
    QCOMPARE(font.font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.color, QColor(Qt::blue));

    const auto& shown = dialogs.shown();
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(shown[0].caption, QStringLiteral("New Category"));
    QCOMPARE(shown[0].text, QStringLiteral("Name:"));
    QCOMPARE(shown[0].preset, QStringLiteral("New Category"));
    QCOMPARE(shown[2].kind, ScriptedDialogs::Kind::Save);
    QCOMPARE(shown[2].filter, save.filter);
    // A record holds the state as the dialog opened: 1 here is the index a new FileDialogState
    // starts with, although save.filterIndex has been 2 since the answer.
    QCOMPARE(shown[2].filterIndex, 1);
    QCOMPARE(shown[3].kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(shown[3].filterIndex, 2);
}

void TestDialogs::unscriptedOrMismatchedDialogFails()
{
    ScriptedDialogs dialogs;
    QStringList failures;
    // Collects the failures, so the test can count them and go on after each one.
    dialogs.setFailureHandler([&](const QString& description) { failures << description; });

    // With nothing queued the caller still gets a result, Closed, and the failure quotes the text
    // of the box.
    QCOMPARE(Dialogs::instance().confirm(QStringLiteral("Delete?")), MessageAnswer::Closed);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0].contains(QStringLiteral("\"Delete?\"")), qPrintable(failures[0]));

    // The front answer is for a prompt, but a message box asks. The failure names the kind that
    // was waiting.
    dialogs.answerInput(QStringLiteral("x"));
    Dialogs::instance().error(QStringLiteral("Oops"));
    QCOMPARE(failures.size(), 2);
    QVERIFY2(failures[1].contains(QStringLiteral("input")), qPrintable(failures[1]));
    QCOMPARE(dialogs.pendingAnswers(), 1); // the answer stays for the prompt it was meant for

    // The list of failures is shared with the first object, so its count goes on from 2 to 3.
    ScriptedDialogs strict; // Yes cannot answer a box with OK only
    strict.setFailureHandler([&](const QString& description) { failures << description; });
    strict.answer(MessageAnswer::Yes);
    strict.error(QStringLiteral("Oops"));
    QCOMPARE(failures.size(), 3);
}

void TestDialogs::filterListInQtForm()
{
    // Each pair becomes one entry. A pattern already in the description's parentheses is not added
    // again, and *.* turns into *.
    QCOMPARE(qtFilterList(QStringLiteral("Notes (*.note)|*.note|Text Files (*.txt)|*.txt|All Files (*.*)|*.*")),
             (QStringList{QStringLiteral("Notes (*.note)"), QStringLiteral("Text Files (*.txt)"),
                          QStringLiteral("All Files (*)")}));
    // A description without parentheses gets its patterns appended, with spaces in place of the
    // semicolons.
    QCOMPARE(qtFilterList(QStringLiteral("Pictures|*.bmp;*.png")),
             QStringList{QStringLiteral("Pictures (*.bmp *.png)")});
    // "All files" takes the names without a dot too.
    const QString filter = qtFilterList(QStringLiteral("All Files (*.*)|*.*")).front();
    // Cuts out what stands between the last parentheses. For "All Files (*)" the size is 13 and
    // open is 10, so one character is taken from position 11: the star.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const QStringList all = filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '));
    for (const char* name : {"README", "todo", "notes.txt", ".hidden"})
        QVERIFY2(QDir::match(all, QString::fromLatin1(name)), name);
    QVERIFY(qtFilterList(QString()).isEmpty());
}

void TestDialogs::realMessageBoxShowsTextAndReturnsAnswer()
{
    QString seenText;
    QString seenCaption;
    // Must be set before confirm(), which returns only once the box is closed. The timer fires in
    // the box's own event loop, and the click on No ends that loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenText = box->text();
        seenCaption = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    QCOMPARE(Dialogs::instance().confirm(QStringLiteral("File x already exists.\r\nOverwrite?")), MessageAnswer::No);
    // The real box gets plain line feeds, while the scripted one above records the text with its
    // carriage return.
    QCOMPARE(seenText, QStringLiteral("File x already exists.\nOverwrite?"));
    QCOMPARE(seenCaption, QStringLiteral("Quillory"));
}

void TestDialogs::realFontDialogKeys_data()
{
    QTest::addColumn<int>("key");
    // What chooseFont() must return for the key: true for a font taken, false for a cancelled
    // dialog.
    QTest::addColumn<bool>("chosen");
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false;
}

// Keys typed into the font name's edit, where the focus is when the dialog opens.
void TestDialogs::realFontDialogKeys()
{
    QFETCH(int, key);
    QFETCH(bool, chosen);
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
        // The pointer turns null if the dialog is deleted before the inner timer fires.
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        // Started before the key is sent, as a way out: a dialog the key did not close is closed
        // here after 100 ms, so the test fails on stayedOpen instead of waiting forever. The
        // dialog is checked before stayedOpen is written, because the test function may have
        // returned by then and its local variable with it.
        QTimer::singleShot(100, this, [&stayedOpen, dialog] {
            if (dialog && dialog->isVisible()) {
                stayedOpen = true;
                dialog->close();
            }
        });
        QVERIFY(dialog);
        auto* nameEdit = dialog->findChild<QLineEdit*>();
        QVERIFY(nameEdit);
        QTest::keyClick(nameEdit, Qt::Key(key));
    });
    FontDialogState font;
    font.font = QFont(QStringLiteral("DejaVu Sans"), 10);
    QCOMPARE(Dialogs::instance().chooseFont(font), chosen);
    QVERIFY(!stayedOpen);
}

// A pinned note (kept above) must not cover a dialog that waits modally.
void TestDialogs::realDialogsStayOnTop()
{
    QStringList seen;
    // Call this before each dialog, as one call serves one dialog. A title is noted just when the
    // window has the stay-on-top flag; a dialog without it is closed all the same and then missing
    // from the list at the end.
    auto closeWhenShown = [&] {
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            if (dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                seen << dialog->windowTitle();
            dialog->close();
        });
    };
    FileDialogState open;
    open.title = QStringLiteral("Open");
    closeWhenShown();
    QVERIFY(!Dialogs::instance().openFile(open));
    FileDialogState save;
    save.title = QStringLiteral("Save As");
    closeWhenShown();
    QVERIFY(!Dialogs::instance().saveFile(save));
    FontDialogState font;
    closeWhenShown();
    QVERIFY(!Dialogs::instance().chooseFont(font));
    // The first two titles were set above; "Font" is the font dialog's own.
    QCOMPARE(seen, (QStringList{QStringLiteral("Open"), QStringLiteral("Save As"), QStringLiteral("Font")}));
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
