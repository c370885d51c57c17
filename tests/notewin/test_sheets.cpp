/*
 * Drives the rich and plain note sheets through their buttons, menu actions and key presses, then
 * checks both what the controls show and what the editor holds. HostedRich supplies a sheet that
 * is already initialised and shown. Tests that need text fill it with SetContent first, because
 * the caret and selection helpers find their place by searching that text. After a click they
 * usually move the caret or selection again, to tell a lasting change in the document from a
 * button that merely stayed down. The plain text sheet has a single test, which builds its own
 * host.
 */
#include "notewintestsupport.h"

#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include "platform/scripteddialogs.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The text reads "plain bold italic under end", with one style on each of the three middle words.
// The double spaces are needed: the first ends the control word and only the second is text. \fs20
// is 10 point.
const QByteArray kStyledRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0  "
                              "\\ul under\\ulnone  end\\par}";

// A sheet hosted like a note window hosts it: in a scheme panel, filling it.
struct HostedRich
{
    // The host is the sheet's parent and deletes it, so the raw pointer is valid as long as this
    // struct lives and must not be deleted separately.
    SchemePanel host;
    TframeSheetRich* sheet;

    // The toolbar and lock settings are given before Init(), and the host is shown last. Showing
    // matters because Qt reports a child as visible only when its ancestors are shown too, and
    // several tests check isVisible().
    explicit HostedRich(bool toolbar = true, bool locked = false)
    {
        host.resize(320, 240);
        sheet = new TframeSheetRich(&host);
        sheet->setGeometry(host.rect());
        sheet->setToolbarVisible(toolbar);
        sheet->setLocked(locked);
        sheet->Init();
        host.show();
    }

    // Puts the caret at the middle of the first occurrence of word.
    void caretInto(const QString& word)
    {
        const int at = richEditor(sheet)->toPlainText().indexOf(word);
        // A missing word fails the test but returns from this helper only, so the caller's next
        // lines still run.
        QVERIFY(at >= 0);
        QTextCursor cursor = richEditor(sheet)->textCursor();
        // The middle is used because at a word's edge the caret touches text of another style. For
        // "bold", found at 6 in the styled text, the caret goes to 6 + 4 / 2 = 8, with bold
        // letters on both sides.
        cursor.setPosition(at + int(word.size()) / 2);
        richEditor(sheet)->setTextCursor(cursor);
    }

    void select(const QString& word)
    {
        const int at = richEditor(sheet)->toPlainText().indexOf(word);
        QVERIFY(at >= 0);
        QTextCursor cursor = richEditor(sheet)->textCursor();
        cursor.setPosition(at);
        // KeepAnchor leaves the anchor at the start of the word while the caret moves to its end,
        // so exactly the word is selected.
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        richEditor(sheet)->setTextCursor(cursor);
    }

    // The order is left, centre, right. A correct state has exactly one true entry, so comparing
    // the whole list also catches two buttons being down together.
    QList<bool> alignmentToggles() const
    {
        return {component<SchemeFlatButton>(sheet, "bLeft")->isToggled(),
                component<SchemeFlatButton>(sheet, "bCenter")->isToggled(),
                component<SchemeFlatButton>(sheet, "bRight")->isToggled()};
    }
};

} // namespace

class TestSheets final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolbarFollowsCaret_data();
    void toolbarFollowsCaret();
    void cutAndCopyNeedASelection();
    void boldWithoutSelectionChangesDefaultAttributes();
    void boldWithSelectionChangesOnlyTheSelection();
    void alignmentButtons();
    void bulletButtonFollowsAndSetsParagraph();
    void lockedSheetHasNoToolbar();
    void hidingAndShowingToolbar();
    void plainLinesInThenRtfOut();
    void editsSetModifiedButFillingDoesNot();
    void rightPressOpensMenuWithCutAndCopyDisabled();
    void clipboardCommands();
    void fontAndColourDialogsChangeTheSelection();
    void textSheetTakesHostColoursAndKeepsLines();
};

void TestSheets::toolbarFollowsCaret_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::newRow("plain") << "plain" << false << false << false;
    QTest::newRow("bold") << "bold" << true << false << false;
    QTest::newRow("italic") << "italic" << false << true << false;
    QTest::newRow("underlined") << "under" << false << false << true;
}

void TestSheets::toolbarFollowsCaret()
{
    QFETCH(QString, word);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    // Taken before the caret moves, as the reference for the comparison at the end.
    NoteBody before;
    r.sheet->GetContent(before, false);
    // Going to "end" first makes the next step a real move from unstyled text, so a button found
    // down must have been set by that move.
    r.caretInto(QStringLiteral("end"));
    r.caretInto(word);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bBold")->isToggled(), bold);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bItalic")->isToggled(), italic);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bUnderline")->isToggled(), underline);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    QVERIFY(!r.sheet->updating());
    // Following the caret changes button states from code. That must not work like a click, which
    // would format the text and mark the note as modified, so both the RTF and the flag are
    // checked.
    NoteBody after;
    r.sheet->GetContent(after, false);
    QCOMPARE(after, before);
    QVERIFY(!r.sheet->modified());
}

void TestSheets::cutAndCopyNeedASelection()
{
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    // A caret inside a word is not a selection, so there is nothing to cut or copy. Paste needs
    // only a caret and stays available.
    r.caretInto(QStringLiteral("bold"));
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bCut")->isEnabled());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bCopy")->isEnabled());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bPaste")->isEnabled());
    r.select(QStringLiteral("bold"));
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bCut")->isEnabled());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bCopy")->isEnabled());
}

// With no selection, the bold button acts on the editor's default attributes instead of on a
// stretch of text.
void TestSheets::boldWithoutSelectionChangesDefaultAttributes()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.caretInto(QStringLiteral("hello"));
    QVERIFY(!richEditor(r.sheet)->defaultAttributes().bold);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBold"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBold")->isToggled());
    QVERIFY(richEditor(r.sheet)->defaultAttributes().bold);
    QVERIFY(r.sheet->CurrentAttributes().bold);
    // The word under the caret was not singled out.
    r.select(QStringLiteral("hello"));
    // The two words are compared with each other, not with a fixed value. Whether existing text
    // takes on the new default is left open; only a difference between them would show that the
    // caret's word was treated on its own.
    const bool helloBold = richEditor(r.sheet)->selectionAttributes().bold;
    r.select(QStringLiteral("world"));
    QCOMPARE(richEditor(r.sheet)->selectionAttributes().bold, helloBold);
}

void TestSheets::boldWithSelectionChangesOnlyTheSelection()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.select(QStringLiteral("world"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBold"), Qt::LeftButton);
    QVERIFY(richEditor(r.sheet)->selectionAttributes().bold);
    // The counterpart of the test above: with a selection the default attributes must stay
    // untouched.
    QVERIFY(!richEditor(r.sheet)->defaultAttributes().bold);
    r.select(QStringLiteral("hello"));
    QVERIFY(!richEditor(r.sheet)->selectionAttributes().bold);
    // Selecting "hello" also has to release the button that the click on "world" had put down.
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bBold")->isToggled());
}

// The three buttons work as one exclusive group: the toggles go from {true, false, false} through
// {false, true, false} to {false, false, true}. No text is selected, so each click applies to the
// whole paragraph holding the caret.
void TestSheets::alignmentButtons()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("one"), QByteArray("two")});
    r.caretInto(QStringLiteral("one"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));

    // The toggled button stays toggled when pressed again.
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bLeft"), Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    QCOMPARE(richEditor(r.sheet)->paragraphAlignment(), RichEdit::Alignment::Left);

    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bCenter"), Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, true, false}));
    QCOMPARE(richEditor(r.sheet)->paragraphAlignment(), RichEdit::Alignment::Center);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bCenter"), Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, true, false}));

    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bRight"), Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, false, true}));
    QCOMPARE(richEditor(r.sheet)->paragraphAlignment(), RichEdit::Alignment::Right);

    // Only the caret's paragraph changed; the buttons follow the caret into the other one.
    r.caretInto(QStringLiteral("two"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    r.caretInto(QStringLiteral("one"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, false, true}));
}

void TestSheets::bulletButtonFollowsAndSetsParagraph()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("one"), QByteArray("two")});
    r.caretInto(QStringLiteral("two"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBullets"), Qt::LeftButton);
    QVERIFY(richEditor(r.sheet)->paragraphBulleted());
    // Visiting the other paragraph first releases the button, so finding it down again in "two"
    // proves that it follows the caret and is not left over from the click.
    r.caretInto(QStringLiteral("one"));
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bBullets")->isToggled());
    r.caretInto(QStringLiteral("two"));
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBullets")->isToggled());
}

void TestSheets::lockedSheetHasNoToolbar()
{
    // The toolbar is asked for, yet the lock wins. Both arrows are hidden as well, so the user has
    // no button to bring it back, and the editor starts at the very top with no strip above it.
    HostedRich r(/*toolbar*/ true, /*locked*/ true);
    QVERIFY(!r.sheet->toolbarVisible());
    QVERIFY(!component<SchemePanel>(r.sheet, "pToolbar")->isVisible());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowHide")->isVisible());
    QCOMPARE(richEditor(r.sheet)->geometry().top(), 0);
}

void TestSheets::hidingAndShowingToolbar()
{
    HostedRich r(/*toolbar*/ true);
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 29);
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->bevelOuter(), BevelStyle::Raised);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBold")->isVisible());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bArrowHide")->isVisible());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());

    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bArrowHide"), Qt::LeftButton);
    QVERIFY(!r.sheet->toolbarVisible());
    // Hiding the toolbar counts as a change to the note, although no text was edited.
    QVERIFY(r.sheet->modified());
    // The hidden toolbar does not vanish: it shrinks from 29 to 12 pixels and loses its bevel,
    // leaving a strip just high enough for the 21 by 12 arrow that restores it.
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 12);
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->bevelOuter(), BevelStyle::None);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bArrowShow")->geometry(), QRect(0, 0, 21, 12));
    // findChildren searches all levels below the panel, so a button added later is covered without
    // changing this loop.
    for (SchemeFlatButton* b : component<SchemePanel>(r.sheet, "pToolbar")->findChildren<SchemeFlatButton*>()) {
        if (b != component<SchemeFlatButton>(r.sheet, "bArrowShow"))
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    }

    // The flag is still set from hiding. Without this reset, the check after showing would pass
    // even if showing set nothing.
    r.sheet->setModified(false);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bArrowShow"), Qt::LeftButton);
    QVERIFY(r.sheet->toolbarVisible());
    QVERIFY(r.sheet->modified());
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 29);
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());
}

// SetContent takes plain lines as well as RTF. The second argument of GetContent picks the form
// handed back: false gives RTF, true gives plain lines.
void TestSheets::plainLinesInThenRtfOut()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("a"), QByteArray("b")});
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("a\nb"));
    NoteBody rtf;
    r.sheet->GetContent(rtf, false);
    QVERIFY(!rtf.isEmpty());
    QVERIFY(rtf.first().startsWith("{\\rtf"));
    NoteBody plain;
    r.sheet->GetContent(plain, true);
    // Exactly two lines come back, so the closing paragraph of the document must not turn into an
    // empty third one.
    QCOMPARE(plain, (NoteBody{"a", "b"}));

    // The RTF read back gives the same two lines.
    HostedRich again;
    again.sheet->SetContent(rtf);
    QCOMPARE(richEditor(again.sheet)->plainText(), QStringLiteral("a\nb"));
}

void TestSheets::editsSetModifiedButFillingDoesNot()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("text")});
    QVERIFY(!r.sheet->modified());
    QTest::keyClicks(richEditor(r.sheet), QStringLiteral("x"));
    QVERIFY(r.sheet->modified());
    // The caret stands at the start after filling, so the typed letter comes first. Undo then
    // removes that letter but not the filled-in text, so filling must not be an undo step that
    // this click takes back.
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("xtext"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bUndo"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("text"));
}

void TestSheets::rightPressOpensMenuWithCutAndCopyDisabled()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("text")});
    // A press without a release is sent, so the menu has to open on the press itself. It goes to
    // the viewport, which is where a Qt scroll area receives its mouse events.
    QTest::mousePress(richEditor(r.sheet)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(component<QMenu>(r.sheet, "pop")->isVisible());
    QVERIFY(!component<QAction>(r.sheet, "miCut")->isEnabled());
    QVERIFY(!component<QAction>(r.sheet, "miCopy")->isEnabled());
    QVERIFY(component<QAction>(r.sheet, "miPaste")->isEnabled());
    // actions() counts separators too, so adding one changes this number.
    QCOMPARE(component<QMenu>(r.sheet, "pop")->actions().size(), 5);
    // Closed so that the second press opens it afresh. The item states must be worked out at each
    // opening, and that press must not drop the selection.
    component<QMenu>(r.sheet, "pop")->hide();
    r.select(QStringLiteral("text"));
    QTest::mousePress(richEditor(r.sheet)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(component<QAction>(r.sheet, "miCut")->isEnabled());
    QVERIFY(component<QAction>(r.sheet, "miCopy")->isEnabled());
    component<QMenu>(r.sheet, "pop")->hide();
}

void TestSheets::fontAndColourDialogsChangeTheSelection()
{
    ScriptedDialogs dialogs;
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    r.select(QStringLiteral("plain"));
    const TextAttributes before = richEditor(r.sheet)->selectionAttributes();

    // Each answer is queued before the click that opens its dialog. Both dialogs are cancelled
    // first, and this must leave every attribute of the selection as it was.
    dialogs.cancelFont();
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bFont"), Qt::LeftButton);
    dialogs.cancelColor();
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bColor"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->selectionAttributes(), before);

    FontDialogState chosen;
    chosen.font = QFont(QStringLiteral("Courier"));
    chosen.font.setPointSize(14);
    chosen.font.setItalic(true);
    chosen.font.setStrikeOut(true);
    chosen.color = QColor(0, 0, 255);
    dialogs.answerFont(chosen);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bFont"), Qt::LeftButton);
    TextAttributes after = richEditor(r.sheet)->selectionAttributes();
    QCOMPARE(after.fontName, QStringLiteral("Courier"));
    QCOMPARE(after.size, 14);
    QVERIFY(after.italic);
    QVERIFY(after.strikeOut);
    // The match needs \strike to be the last control word before the text, so reordering the
    // attributes in the RTF writer breaks it.
    QVERIFY(richEditor(r.sheet)->rtfContent().contains("\\strike plain"));
    QVERIFY(!after.bold);
    // Red is in the lowest byte and blue in the highest, so QColor(0, 0, 255) becomes 0xFF0000.
    // The green below reads the same in either order, which leaves this line as the one that
    // checks it.
    QCOMPARE(after.color, std::uint32_t(0xFF0000));

    dialogs.answerColor(QColor(0, 128, 0));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bColor"), Qt::LeftButton);
    after = richEditor(r.sheet)->selectionAttributes();
    QCOMPARE(after.color, std::uint32_t(0x008000));
    // The colour dialog changes the colour alone; the font chosen before has to survive.
    QCOMPARE(after.fontName, QStringLiteral("Courier"));

    // The rest of the text kept its look.
    r.select(QStringLiteral("end"));
    // The whole text began in one font, so the old name of "plain" also serves as the expected
    // name for "end".
    QCOMPARE(richEditor(r.sheet)->selectionAttributes().fontName, before.fontName);
    QVERIFY(dialogs.allAnswered());
}

void TestSheets::clipboardCommands()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    // The trailing space is cut too, leaving "world". The caret then goes to 5 / 2 = 2, between
    // "wo" and "rld", and pasting gives "wohello rld".
    r.select(QStringLiteral("hello "));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bCut"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("world"));
    QVERIFY(r.sheet->modified());
    r.caretInto(QStringLiteral("world"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bPaste"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("wohello rld"));

    component<QAction>(r.sheet, "miSelect")->trigger();
    QCOMPARE(richEditor(r.sheet)->textCursor().selectedText(), QStringLiteral("wohello rld"));
    component<QAction>(r.sheet, "miCopy")->trigger();
    r.caretInto(QStringLiteral("rld"));
    component<QAction>(r.sheet, "miPaste")->trigger();
    QVERIFY(richEditor(r.sheet)->plainText().contains(QStringLiteral("wohello rld")));
    // Pasting the 11 characters into the middle of themselves must give exactly 22; an added line
    // break would make it longer.
    QCOMPARE(richEditor(r.sheet)->plainText().size(), 2 * QStringLiteral("wohello rld").size());
}

void TestSheets::textSheetTakesHostColoursAndKeepsLines()
{
    SchemePanel host;
    // The host gets its font and text colour before the sheet is created and initialised, so the
    // sheet can take them over.
    host.setFont(QFont(QStringLiteral("Verdana"), 8));
    host.setTextColor(Qt::white);
    auto* sheet = new TframeSheetText(&host);
    sheet->Init();
    QCOMPARE(textLog(sheet)->palette().color(QPalette::Base), host.colors().editorBackground);
    QCOMPARE(textLog(sheet)->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(textLog(sheet)->font().family(), QStringLiteral("Verdana"));
    // The empty middle line must not be dropped. \xE9 alone is not valid UTF-8, so the text has to
    // be handled as single bytes for it to come back unchanged.
    sheet->SetLines({"first", "", "third \xE9"});
    QVERIFY(!sheet->modified());
    QCOMPARE(sheet->Lines(), (NoteBody{"first", "", "third \xE9"}));
    host.show();
    QTest::keyClicks(textLog(sheet), QStringLiteral("!"));
    QVERIFY(sheet->modified());
}

QTEST_MAIN(TestSheets)
#include "test_sheets.moc"
