/*
 * Drives the rich and the plain-text note sheets with key and mouse events and checks what comes
 * of it: the state of the toolbar, the attributes of the text and the content read back. A rich
 * test builds a HostedRich, fills its sheet with SetContent, places the caret or a selection with
 * the helpers, clicks a button found by its object name, and then asks the editor or the toolbar.
 * A dialog's answer has to be set up before the click that opens the dialog. Several tests pass
 * the result of GetContent to a second sheet, to show that text and formats survive saving and
 * opening.
 */
#include "notewintestsupport.h"

#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include "platform/scripteddialogs.h"
#include "support/fontdialoginput.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The text reads "plain bold italic under end" at 10 points, as \fs counts half-points. Where two
// spaces follow a control word, the first ends the word and the second is text, so the spaces
// between the words carry no style and each word has at most one.
const QByteArray kStyledRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0  "
                              "\\ul under\\ulnone  end\\par}";

// A sheet hosted like a note window hosts it: in a scheme panel, filling it.
struct HostedRich
{
    // Owns the sheet as its Qt parent, so the sheet is deleted with it and the raw pointer below
    // needs no delete.
    SchemePanel host;
    TframeSheetRich* sheet;

    // The toolbar and lock settings are given before Init, and the host is shown last. Without
    // show() every isVisible() check on a button would be false, since Qt calls a widget visible
    // only when its ancestors are shown too.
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
        // An index into toPlainText() serves as a cursor position because each character and each
        // paragraph break counts as one in both. For "world" in "hello\nworld" the index is 6 and
        // the caret goes to 6 + 5 / 2 = 8, between "wo" and "rld". Setting a position without
        // KeepAnchor also drops any selection.
        const int at = richEditor(sheet)->toPlainText().indexOf(word);
        // A failing QVERIFY marks the test as failed but returns from this helper alone, so the
        // calling test runs on with the caret where it was.
        QVERIFY(at >= 0);
        QTextCursor cursor = richEditor(sheet)->textCursor();
        cursor.setPosition(at + int(word.size()) / 2);
        richEditor(sheet)->setTextCursor(cursor);
    }

    // Selects the first occurrence of word, with the anchor at its start and the caret at its end.
    // The words of a test text must therefore not occur inside earlier words, or the wrong place
    // is selected.
    void select(const QString& word)
    {
        const int at = richEditor(sheet)->toPlainText().indexOf(word);
        QVERIFY(at >= 0);
        QTextCursor cursor = richEditor(sheet)->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        richEditor(sheet)->setTextCursor(cursor);
    }

    // The order is left, center, right, so {true, false, false} means left-aligned. Comparing all
    // three at once also catches two buttons toggled together or none.
    QList<bool> alignmentToggles() const
    {
        return {component<SchemeFlatButton>(sheet, "bLeft")->isToggled(),
                component<SchemeFlatButton>(sheet, "bCenter")->isToggled(),
                component<SchemeFlatButton>(sheet, "bRight")->isToggled()};
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table of rows for the test it is named after, which then runs once per row.
class TestSheets final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolbarFollowsCaret_data();
    void toolbarFollowsCaret();
    void cutAndCopyNeedASelection();
    void boldWithNothingSelectedChangesOnlyTheCaret();
    void formattingWithNothingSelectedGoesToTheTypedText_data();
    void formattingWithNothingSelectedGoesToTheTypedText();
    void formattingAnEmptyNoteSetsItsDefaultAttributes();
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
    void realFontDialogChangesOnlyWhatTheUserChanged_data();
    void realFontDialogChangesOnlyWhatTheUserChanged();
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
    // The row is called underlined, but the word to look for in the text is "under".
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
    NoteBody before;
    // The content is taken before the caret moves and compared afterwards. Setting the toggles to
    // match the caret must not itself act like a click on them, which would format the text or
    // mark the note modified.
    r.sheet->GetContent(before, false);
    // Going to the unstyled "end" first makes the next call a real move in every row, so the
    // toggles checked below were set by the caret arriving in the word.
    r.caretInto(QStringLiteral("end"));
    r.caretInto(word);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bBold")->isToggled(), bold);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bItalic")->isToggled(), italic);
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bUnderline")->isToggled(), underline);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    // The sheet must not be left in its updating state once the toolbar has followed the caret.
    QVERIFY(!r.sheet->updating());
    NoteBody after;
    r.sheet->GetContent(after, false);
    QCOMPARE(after, before);
    QVERIFY(!r.sheet->modified());
}

void TestSheets::cutAndCopyNeedASelection()
{
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    // The caret stands inside a bold word without selecting anything: a format under the caret is
    // not enough to enable Cut and Copy, while Paste needs no selection.
    r.caretInto(QStringLiteral("bold"));
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bCut")->isEnabled());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bCopy")->isEnabled());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bPaste")->isEnabled());
    r.select(QStringLiteral("bold"));
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bCut")->isEnabled());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bCopy")->isEnabled());
}

void TestSheets::boldWithNothingSelectedChangesOnlyTheCaret()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello"), QByteArray("world")});
    RichEdit* editor = richEditor(r.sheet);
    // Ctrl+End and Return give the caret an empty third paragraph of its own. The note as a whole
    // is not empty, which is what separates this test from the one for an empty note, where the
    // default attributes do change.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBold"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBold")->isToggled());
    // The bold is pending at the caret, with no character carrying it yet. It shows in
    // CurrentAttributes and on the button, but must not leak into the editor's defaults, which
    // would affect more than the next typed text.
    QVERIFY(r.sheet->CurrentAttributes().bold);
    QVERIFY(!editor->defaultAttributes().bold);
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QCOMPARE(editor->plainText(), QStringLiteral("hello\nworld\ntyped"));
    // The lines that were there before the click are checked as well as the typed one, since
    // formatting the whole note would also make "typed" bold.
    for (const QString& word : {QStringLiteral("hello"), QStringLiteral("world")}) {
        r.select(word);
        QVERIFY2(!editor->selectionAttributes().bold, qPrintable(word));
    }
    r.select(QStringLiteral("typed"));
    QVERIFY(editor->selectionAttributes().bold);
}

namespace {

// The format each row of formattingWithNothingSelectedGoesToTheTypedText gives, as the user gives it:
// the toolbar's toggle button, or the font or colour dialog answered with the marked word's font or
// colour (on), or with the plain word's (off).
enum class CaretFormat
{
    Bold,
    Italic,
    Underline,
    Font,
    Colour
};

// Colour values hold red in the lowest byte, then green, then blue. Pure red is 0x0000FF here, and
// the blue QColor(0, 0, 255) used further down is expected as 0xFF0000.
constexpr std::uint32_t kRed = 0x0000FF;

// Tells whether the attributes carry the one format a row is about. The other attributes are
// ignored, so for the font only the family name counts and not its size.
bool hasFormat(CaretFormat format, const TextAttributes& a)
{
    switch (format) {
    case CaretFormat::Bold:
        return a.bold;
    case CaretFormat::Italic:
        return a.italic;
    case CaretFormat::Underline:
        return a.underline;
    case CaretFormat::Font:
        return a.fontName == QStringLiteral("Courier New");
    case CaretFormat::Colour:
        return a.color == kRed;
    }
    // Reached by no enumerator, as each has its case above. It gives the function a result for any
    // other value of the type.
    return false;
}

// Returns null for the font and the colour, which are set through dialogs and have no toggled
// state. Callers use the null both to choose the dialog route and to leave out the checks of a
// toggle.
const char* toggleButtonOf(CaretFormat format)
{
    switch (format) {
    case CaretFormat::Bold:
        return "bBold";
    case CaretFormat::Italic:
        return "bItalic";
    case CaretFormat::Underline:
        return "bUnderline";
    default:
        return nullptr;
    }
}

// Gives or takes one format the way its control does. A toggle button can only flip the state, so
// the caller must have the caret in the opposite state first; the dialogs set a value outright and
// have no such condition.
void giveFormat(TframeSheetRich* sheet, ScriptedDialogs& dialogs, CaretFormat format, bool on)
{
    if (const char* button = toggleButtonOf(format)) {
        QCOMPARE(component<SchemeFlatButton>(sheet, button)->isToggled(), !on);
        QTest::mouseClick(component<SchemeFlatButton>(sheet, button), Qt::LeftButton);
    } else if (format == CaretFormat::Font) {
        FontDialogState state;
        // The size of 10 matches the \fs20 of the test text, so the family is the only thing this
        // answer changes.
        state.font = QFont(on ? QStringLiteral("Courier New") : QStringLiteral("Arial"), 10);
        // The answer is queued before the click, because the click is what opens the dialog and
        // needs the answer at hand.
        dialogs.answerFont(state);
        QTest::mouseClick(component<SchemeFlatButton>(sheet, "bFont"), Qt::LeftButton);
    } else {
        dialogs.answerColor(on ? RichEdit::colorFromRgbValue(kRed) : QColor(Qt::black));
        QTest::mouseClick(component<SchemeFlatButton>(sheet, "bColor"), Qt::LeftButton);
    }
}

} // namespace

// Each marked word switches its format on and off again, so that the text after it is plain. The
// numbers in \f1 and \cf1 refer to the font and colour tables written by the test below: Courier
// New and red. Those must stay the values hasFormat looks for.
void TestSheets::formattingWithNothingSelectedGoesToTheTypedText_data()
{
    QTest::addColumn<CaretFormat>("format");
    QTest::addColumn<QByteArray>("marked"); // the RTF of a word with that format
    QTest::newRow("bold") << CaretFormat::Bold << QByteArray("\\b word\\b0");
    QTest::newRow("italic") << CaretFormat::Italic << QByteArray("\\i word\\i0");
    QTest::newRow("underline") << CaretFormat::Underline << QByteArray("\\ul word\\ulnone");
    QTest::newRow("font") << CaretFormat::Font << QByteArray("\\f1 word\\f0");
    QTest::newRow("colour") << CaretFormat::Colour << QByteArray("\\cf1 word\\cf0");
}

void TestSheets::formattingWithNothingSelectedGoesToTheTypedText()
{
    QFETCH(CaretFormat, format);
    QFETCH(QByteArray, marked);
    // Declared before the window, so it is destroyed after it and outlives anything that could
    // still ask for an answer.
    ScriptedDialogs dialogs;
    HostedRich r;
    // The adjacent literals are joined first, then the marked word is inserted. For the bold row
    // the body becomes "\b word\b0  plain": the first space after \b0 ends the control word and
    // the second is text, so the note reads "word plain".
    r.sheet->SetContent(SplitNoteText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                                      "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 " +
                                      marked + "  plain\\par}"));
    RichEdit* editor = richEditor(r.sheet);
    // Taken after the content is set, to show at the end that giving and taking the format at the
    // caret left the defaults as they were.
    const TextAttributes defaults = editor->defaultAttributes();
    const char* button = toggleButtonOf(format);

    // At the end, after the plain word: the format is given, text typed, the format taken again.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // The plain last word decides the format at the end of the text. If the caret already had the
    // format, the first giveFormat would take it away instead of giving it.
    QVERIFY(!hasFormat(format, r.sheet->CurrentAttributes()));
    giveFormat(r.sheet, dialogs, format, true);
    QVERIFY(hasFormat(format, r.sheet->CurrentAttributes()));
    QTest::keyClicks(editor, QStringLiteral(" new"));
    if (button)
        QVERIFY(component<SchemeFlatButton>(r.sheet, button)->isToggled());
    giveFormat(r.sheet, dialogs, format, false);
    QVERIFY(!hasFormat(format, r.sheet->CurrentAttributes()));
    QTest::keyClicks(editor, QStringLiteral(" more"));
    if (button)
        QVERIFY(!component<SchemeFlatButton>(r.sheet, button)->isToggled());
    // An answer still waiting would mean that a click did not open its dialog. In the rows with a
    // toggle button nothing is queued, so this holds at once.
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(editor->defaultAttributes(), defaults);
    QCOMPARE(editor->plainText(), QStringLiteral("word plain new more"));

    // Only the typed word took it, and the marked word kept it; so does the note saved and opened again.
    NoteBody saved;
    r.sheet->GetContent(saved, false);
    HostedRich reopened;
    reopened.sheet->SetContent(saved);
    // The same expectations are put to the edited sheet and to the one filled from its saved
    // content. The edited sheet alone would not show whether the format had been written out.
    for (HostedRich* sheet : {&r, &reopened}) {
        for (const auto& [word, has] :
             {std::pair{"word", true}, std::pair{"plain", false}, std::pair{"new", true}, std::pair{"more", false}}) {
            sheet->select(QLatin1String(word));
            QVERIFY2(hasFormat(format, richEditor(sheet->sheet)->selectionAttributes()) == has, word);
        }
    }
}

void TestSheets::formattingAnEmptyNoteSetsItsDefaultAttributes()
{
    ScriptedDialogs dialogs;
    HostedRich r;
    // An empty body leaves no character that could carry a format, so the font chosen next has
    // nowhere to go but the attributes of the caret and of the editor.
    r.sheet->SetContent({});
    RichEdit* editor = richEditor(r.sheet);
    FontDialogState chosen;
    chosen.font = QFont(QStringLiteral("Courier New"), 14);
    chosen.font.setBold(true);
    chosen.color = QColor(0, 0, 255);
    dialogs.answerFont(chosen);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bFont"), Qt::LeftButton);

    // In an empty note the caret's format is the note's own: the editor's default attributes take it,
    // and what the empty note writes names its font.
    const TextAttributes defaults = editor->defaultAttributes();
    QCOMPARE(defaults.fontName, QStringLiteral("Courier New"));
    QCOMPARE(defaults.size, 14);
    QVERIFY(defaults.bold);
    // Blue sits in the highest of the three colour bytes, so QColor(0, 0, 255) comes back as
    // 0xFF0000.
    QCOMPARE(defaults.color, std::uint32_t(0xFF0000));
    QCOMPARE(r.sheet->CurrentAttributes(), defaults);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBold")->isToggled());
    QVERIFY(editor->rtfContent().contains("\\fcharset1 Courier New;}"));
    // Typed without any further formatting, so "first" shows whether new text really takes the
    // defaults set through the dialog.
    QTest::keyClicks(editor, QStringLiteral("first"));

    // No longer empty: Bold takes bold from the text typed next only.
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBold"), Qt::LeftButton);
    QTest::keyClicks(editor, QStringLiteral(" second"));
    QCOMPARE(editor->defaultAttributes(), defaults);

    // Saved, and opened again in a window that gives the editor the note's font.
    NoteBody saved;
    r.sheet->GetContent(saved, false);
    HostedRich reopened;
    reopened.sheet->SetContent(saved);
    // The reopened editor gets other defaults after its content is loaded. If the saved text had
    // left its font or size to the defaults, the words would now turn up in Verdana 8 instead of
    // Courier New 14.
    TextAttributes noteFont = richEditor(reopened.sheet)->defaultAttributes();
    noteFont.fontName = QStringLiteral("Verdana");
    noteFont.size = 8;
    richEditor(reopened.sheet)->setDefaultAttributes(noteFont);
    for (HostedRich* sheet : {&r, &reopened}) {
        sheet->select(QStringLiteral("first"));
        QCOMPARE(richEditor(sheet->sheet)->selectionAttributes(), defaults);
        sheet->select(QStringLiteral("second"));
        // Comparing whole attribute sets, with bold alone changed, shows that switching bold off
        // kept the font, size and colour for " second".
        TextAttributes notBold = defaults;
        notBold.bold = false;
        QCOMPARE(richEditor(sheet->sheet)->selectionAttributes(), notBold);
    }
}

void TestSheets::boldWithSelectionChangesOnlyTheSelection()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.select(QStringLiteral("world"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBold"), Qt::LeftButton);
    QVERIFY(richEditor(r.sheet)->selectionAttributes().bold);
    QVERIFY(!richEditor(r.sheet)->defaultAttributes().bold);
    // Moving the selection to the untouched word checks two things: its text did not become bold,
    // and the button follows the selection instead of keeping the state it was clicked into.
    r.select(QStringLiteral("hello"));
    QVERIFY(!richEditor(r.sheet)->selectionAttributes().bold);
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bBold")->isToggled());
}

// The three buttons act as one choice: a click moves the toggle to the clicked button and sets the
// alignment of the caret's paragraph. There is no state without an alignment, so a second click on
// the same button changes nothing.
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
    // The bullet goes to the second paragraph and the first is looked at next, which would show a
    // bullet applied to the whole note. Returning to the second then shows the button following
    // the caret both ways.
    r.caretInto(QStringLiteral("two"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bBullets"), Qt::LeftButton);
    QVERIFY(richEditor(r.sheet)->paragraphBulleted());
    r.caretInto(QStringLiteral("one"));
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bBullets")->isToggled());
    r.caretInto(QStringLiteral("two"));
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBullets")->isToggled());
}

void TestSheets::lockedSheetHasNoToolbar()
{
    // The toolbar is asked for on purpose: the lock has to win over that setting. Neither arrow
    // button is shown, so no click can bring the toolbar back, and the editor starts at the top of
    // the sheet with no strip left above it.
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
    // The toolbar has two shapes: open it is 29 high with a raised bevel, and hidden it shrinks to
    // a flat strip of 12 that holds the arrow to open it again. The panel is therefore still there
    // when toolbarVisible() is false.
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 29);
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->bevelOuter(), BevelStyle::Raised);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bBold")->isVisible());
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bArrowHide")->isVisible());
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());

    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bArrowHide"), Qt::LeftButton);
    QVERIFY(!r.sheet->toolbarVisible());
    // Hiding the toolbar counts as a change to the note, although its text is untouched.
    QVERIFY(r.sheet->modified());
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 12);
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->bevelOuter(), BevelStyle::None);
    QVERIFY(component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());
    QCOMPARE(component<SchemeFlatButton>(r.sheet, "bArrowShow")->geometry(), QRect(0, 0, 21, 12));
    // Goes through the buttons found in the panel instead of a list of names, so a button added to
    // the toolbar later is covered too. The message names the one that stayed visible.
    for (SchemeFlatButton* b : component<SchemePanel>(r.sheet, "pToolbar")->findChildren<SchemeFlatButton*>()) {
        if (b != component<SchemeFlatButton>(r.sheet, "bArrowShow"))
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    }

    // Cleared here because hiding has already set it; otherwise the check after the next click
    // would pass whatever that click did.
    r.sheet->setModified(false);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bArrowShow"), Qt::LeftButton);
    QVERIFY(r.sheet->toolbarVisible());
    QVERIFY(r.sheet->modified());
    QCOMPARE(component<SchemePanel>(r.sheet, "pToolbar")->height(), 29);
    QVERIFY(!component<SchemeFlatButton>(r.sheet, "bArrowShow")->isVisible());
}

void TestSheets::plainLinesInThenRtfOut()
{
    HostedRich r;
    // Lines that do not begin as RTF are taken as plain text, one paragraph for each element of
    // the body.
    r.sheet->SetContent({QByteArray("a"), QByteArray("b")});
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("a\nb"));
    NoteBody rtf;
    // The second argument picks the form: false gives RTF and true gives the plain lines. Plain
    // lines put in still come out as RTF when it is false.
    r.sheet->GetContent(rtf, false);
    // Guards first() in the next check, which must not be called on an empty list.
    QVERIFY(!rtf.isEmpty());
    QVERIFY(rtf.first().startsWith("{\\rtf"));
    NoteBody plain;
    r.sheet->GetContent(plain, true);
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
    // The text comes out as "xtext" because the caret is at the start after filling. The undo
    // below takes back the typed letter and not the filling, so "text" remains.
    QTest::keyClicks(richEditor(r.sheet), QStringLiteral("x"));
    QVERIFY(r.sheet->modified());
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("xtext"));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bUndo"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->plainText(), QStringLiteral("text"));
}

void TestSheets::rightPressOpensMenuWithCutAndCopyDisabled()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("text")});
    // The press alone opens the menu, without a release. It goes to the viewport, the child widget
    // that receives the mouse events of a scrolling editor. The menu does not block, so the test
    // can inspect it while it is open.
    QTest::mousePress(richEditor(r.sheet)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(component<QMenu>(r.sheet, "pop")->isVisible());
    QVERIFY(!component<QAction>(r.sheet, "miCut")->isEnabled());
    QVERIFY(!component<QAction>(r.sheet, "miCopy")->isEnabled());
    QVERIFY(component<QAction>(r.sheet, "miPaste")->isEnabled());
    QCOMPARE(component<QMenu>(r.sheet, "pop")->actions().size(), 5);
    // The first menu is closed before the second press, so that the press reaches the editor and
    // opens the menu anew with its items brought up to date.
    component<QMenu>(r.sheet, "pop")->hide();
    r.select(QStringLiteral("text"));
    QTest::mousePress(richEditor(r.sheet)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    // Also shows that the right press left the selection in place; had it been dropped, both items
    // would be disabled as before.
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

    // Both dialogs are cancelled first. A cancelled dialog must leave the selection as it was,
    // including attributes the dialog was opened with.
    dialogs.cancelFont();
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bFont"), Qt::LeftButton);
    dialogs.cancelColor();
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bColor"), Qt::LeftButton);
    QCOMPARE(richEditor(r.sheet)->selectionAttributes(), before);

    // One answer changes the family, size, italic, strikeout and colour together. Bold is left
    // out, and the check that it is still off shows that nothing beyond the answer was applied.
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
    QVERIFY(richEditor(r.sheet)->rtfContent().contains("\\strike plain"));
    QVERIFY(!after.bold);
    QCOMPARE(after.color, std::uint32_t(0xFF0000));

    dialogs.answerColor(QColor(0, 128, 0));
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bColor"), Qt::LeftButton);
    after = richEditor(r.sheet)->selectionAttributes();
    // Green is the middle byte, so a green of 128 is 0x80 there and gives 0x008000. The colour
    // dialog sets this alone and leaves the font from the step before.
    QCOMPARE(after.color, std::uint32_t(0x008000));
    QCOMPARE(after.fontName, QStringLiteral("Courier"));

    // The rest of the text kept its look.
    r.select(QStringLiteral("end"));
    QCOMPARE(richEditor(r.sheet)->selectionAttributes().fontName, before.fontName);
    QVERIFY(dialogs.allAnswered());
}

// Each row starts from the same two words and changes at most one thing in the dialog. Members of
// FontDialogInput left at their defaults stand for controls the user did not touch, and the
// matching attributes have to come back unchanged.
void TestSheets::realFontDialogChangesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("font");     // of the text: an upright word, then a bold one, 10 pt
    QTest::addColumn<QString>("selected"); // the selection the dialog opens for
    QTest::addColumn<FontDialogInput>("input");
    QTest::addColumn<QString>("family"); // then, of the selected words
    QTest::addColumn<int>("size");       // the selected words
    QTest::addColumn<bool>("italic");    // the selected words
    QTest::addColumn<bool>("underline"); // the selected words; the bold word stays bold in every row

    const QString serif = QStringLiteral("DejaVu Serif");
    QTest::newRow("OK alone") << serif << "upright" << FontDialogInput{} << serif << 10 << false << false;
    QTest::newRow("family alone") << serif << "upright" << FontDialogInput{QStringLiteral("Liberation Mono")}
                                  << "Liberation Mono" << 10 << false << false;
    QTest::newRow("a family with an oblique style")
        << serif << "upright" << FontDialogInput{QStringLiteral("DejaVu Sans")} << "DejaVu Sans" << 10 << false
        << false;
    // The family is not one the dialog can offer, so a dialog result taken over whole would
    // replace it by some installed font. Changing the size alone has to keep the name.
    QTest::newRow("size of a font not installed")
        << "Nowhere Sans"
        << "upright" << FontDialogInput{QString(), QString(), 14} << "Nowhere Sans" << 14 << false << false;
    QTest::newRow("style alone") << serif << "upright" << FontDialogInput{QString(), QStringLiteral("Italic")} << serif
                                 << 10 << true << false;
    QTest::newRow("underline alone") << serif << "upright" << FontDialogInput{QString(), QString(), 0, true} << serif
                                     << 10 << false << true;
    // The selection mixes upright and bold text. Both words take the new size while each keeps its
    // own weight, so the result cannot be applied as one complete font.
    QTest::newRow("size of upright and bold words")
        << serif << "upright bold" << FontDialogInput{QString(), QString(), 14} << serif << 14 << false << false;
}

// The real dialog, given the selection's font (a family and the styles, no style name).
void TestSheets::realFontDialogChangesOnlyWhatTheUserChanged()
{
    QFETCH(QString, font);
    QFETCH(QString, selected);
    QFETCH(FontDialogInput, input);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    HostedRich r;
    r.sheet->SetContent(
        SplitNoteText("{\\rtf1\\ansi{\\fonttbl{\\f0 " + font.toLatin1() + ";}}\\f0\\fs20 upright \\b bold\\b0\\par}"));
    r.select(selected);
    // Set up before the click, since the click opens the dialog and the input must be ready by
    // then.
    answerFontDialog(this, input);
    QTest::mouseClick(component<SchemeFlatButton>(r.sheet, "bFont"), Qt::LeftButton);

    for (const QString& word : {QStringLiteral("upright"), QStringLiteral("bold")}) {
        // Both words are checked in every row. With "upright" selected, "bold" must keep the
        // original family and 10 points; with "upright bold" selected, both must show the row's
        // values.
        const bool inSelection = selected.contains(word);
        r.select(word);
        const TextAttributes after = richEditor(r.sheet)->selectionAttributes();
        QCOMPARE(after.fontName, inSelection ? family : font);
        QCOMPARE(after.size, inSelection ? size : 10);
        QCOMPARE(after.italic, inSelection && italic);
        QCOMPARE(after.underline, inSelection && underline);
        QCOMPARE(after.bold, word == QLatin1String("bold"));
        QVERIFY(!after.strikeOut);
    }
}

void TestSheets::clipboardCommands()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    // The selection includes the space, so cutting leaves exactly "world". The caret then goes to
    // 5 / 2 = 2, and pasting there gives "wo" + "hello " + "rld".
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
    // Drops the selection, as a paste would otherwise replace the whole text with itself. The
    // caret lands at 8 + 3 / 2 = 9, and the copy goes in there, so the length grows from 11 to 22.
    r.caretInto(QStringLiteral("rld"));
    component<QAction>(r.sheet, "miPaste")->trigger();
    QVERIFY(richEditor(r.sheet)->plainText().contains(QStringLiteral("wohello rld")));
    QCOMPARE(richEditor(r.sheet)->plainText().size(), 2 * QStringLiteral("wohello rld").size());
}

void TestSheets::textSheetTakesHostColoursAndKeepsLines()
{
    SchemePanel host;
    // The host's font and text colour are set before Init, and the editor is expected to have
    // taken both, along with the host's editor background.
    host.setFont(QFont(QStringLiteral("Verdana"), 8));
    host.setTextColor(Qt::white);
    auto* sheet = new TframeSheetText(&host);
    sheet->Init();
    QCOMPARE(textLog(sheet)->palette().color(QPalette::Base), host.colors().editorBackground);
    QCOMPARE(textLog(sheet)->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(textLog(sheet)->font().family(), QStringLiteral("Verdana"));
    // The body has an empty line and a byte outside ASCII. Both must come back the same, so the
    // conversion to text and back has to keep single bytes, and empty lines must not be dropped.
    sheet->SetLines({"first", "", "third \xE9"});
    QVERIFY(!sheet->modified());
    QCOMPARE(sheet->Lines(), (NoteBody{"first", "", "third \xE9"}));
    host.show();
    QTest::keyClicks(textLog(sheet), QStringLiteral("!"));
    QVERIFY(sheet->modified());
}

// Supplies main(), which creates the application and runs the slots of the class. The .moc file
// has to be included after it because a class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestSheets)
#include "test_sheets.moc"
