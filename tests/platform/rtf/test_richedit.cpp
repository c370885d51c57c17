// The rich edit control, headless.

#include "platform/rtf/richedit.h"
#include "platform/rtf/rtfwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// \fs20 counts half-points, so the text is 10 points. Of two blanks after a control word, the
// first ends the word and the second is text, which keeps the gaps between the words unformatted.
const QByteArray kSample = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                           "\\pard\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  end\\par"
                           "\\pard\\qc centred\\par}";

// A file that can't be opened gives an empty array, so a caller has to check the size before
// trusting a comparison.
QByteArray corpusFile(const char* name)
{
    QFile file(qEnvironmentVariable("QUILLORY_SHARED_DIR") + QStringLiteral("/rtf-corpus/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// textCursor() returns a copy, so moving it has no effect on the editor until setTextCursor()
// hands it back.
void placeCaret(RichEdit& edit, int position)
{
    QTextCursor c = edit.textCursor();
    c.setPosition(position);
    edit.setTextCursor(c);
}

// KeepAnchor leaves the anchor at from while the caret goes to to. The end is exclusive: 4 and 7
// in "one two" select "two".
void selectRange(RichEdit& edit, int from, int to)
{
    QTextCursor c = edit.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

} // namespace

// Qt Test runs each private slot as a test of its own. The slots build their own editors and so
// share no document, but the clipboard is common to the process: a test that pastes first puts
// there what it needs.
class TestRichEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainTextLoadsAsLinesAndSavesAsRtf()
    {
        RichEdit edit;
        // The result tells which kind of content was found: false for plain text, true for RTF.
        QVERIFY(!edit.loadContent("a\r\nb\r\n"));
        // The line end after "b" closes the second line and doesn't open an empty third one.
        QCOMPARE(edit.document()->blockCount(), 2);
        QCOMPARE(edit.plainText(), QStringLiteral("a\nb"));
        const QByteArray rtf = edit.rtfContent();
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
        QVERIFY(rtf.contains(" a\\par\r\n"));
        QVERIFY(rtf.contains(" b\\par\r\n"));

        // Byte E9 is é in code page 1252 and goes back out as \'e9. Braces delimit groups in RTF,
        // so the writer has to escape them or the text would not load again.
        QVERIFY(edit.loadContent(QByteArray("caf\xe9 {braces}\r\n")) == false);
        QCOMPARE(edit.plainText(), QString::fromUtf8("café {braces}"));
        QVERIFY(edit.rtfContent().contains("caf\\'e9 \\{braces\\}"));
    }

    void formattingKeysToggleTheSelectionAndTheTypingFormat()
    {
        RichEdit edit;
        edit.loadContent("one two\r\n");
        QSignalSpy caret(&edit, &RichEdit::selectionOrCaretChanged);
        selectRange(edit, 4, 7);
        QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(edit.selectionAttributes().bold);
        QVERIFY(edit.selectionAttributes().underline);
        QVERIFY(!edit.selectionAttributes().italic);
        QCOMPARE(edit.plainText(), QStringLiteral("one two")); // no letter typed
        selectRange(edit, 0, 3);
        QVERIFY(!edit.selectionAttributes().bold);
        // Pressed twice, the key sets bold and takes it off again, so "one" ends as it began.
        QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!edit.selectionAttributes().bold);

        // Nothing selected: the next typed text takes the format, and the toolbar hears of it.
        placeCaret(edit, 7);
        // Drops the signals of the earlier selections and key presses, so that the count below can
        // come only from Ctrl+I.
        caret.clear();
        QTest::keyClick(&edit, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(caret.count() >= 1);
        QTest::keyClicks(&edit, QStringLiteral("x"));
        // The typed "x" landed at position 7, behind "two", and is selected to read the format it
        // was given.
        selectRange(edit, 7, 8);
        QVERIFY(edit.selectionAttributes().italic);
        QVERIFY(edit.rtfContent().contains("\\b"));

        // The shortcut changes formatting without typing anything, so read-only mode has to stop
        // it as well as text input.
        edit.setReadOnly(true);
        selectRange(edit, 0, 3);
        QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!edit.selectionAttributes().bold);
    }

    void rtfLoadsFormattedWithoutChangeOrUndo()
    {
        RichEdit edit;
        QSignalSpy changed(&edit, &RichEdit::contentChanged);
        QVERIFY(edit.loadContent(kSample));
        // Loading is not an edit: it sends no contentChanged, leaves the modified flag clear and
        // leaves nothing to undo. Otherwise opening a note would look like changing it, and an
        // undo could empty it.
        QCOMPARE(changed.count(), 0);
        QVERIFY(!edit.isModified());
        QVERIFY(!edit.document()->isUndoAvailable());
        QCOMPARE(edit.plainText(), QStringLiteral("plain bold italic under end\ncentred"));
        // The mask removes vertical alignment bits, which would otherwise disturb the comparison.
        QCOMPARE(edit.document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(edit.textCursor().position(), 0);
    }

    void saveAndLoadAgainIsStable()
    {
        RichEdit edit;
        edit.loadContent(kSample);
        // The first save may spell the sample differently, so the second save is compared with the
        // first and not with kSample.
        const QByteArray first = edit.rtfContent();
        edit.loadContent(first);
        QCOMPARE(edit.rtfContent(), first);
    }

    void typingReportsChangesAndUndoTakesThemBack()
    {
        RichEdit edit;
        edit.loadContent("abc");
        QSignalSpy changed(&edit, &RichEdit::contentChanged);
        placeCaret(edit, 3);
        QTest::keyClicks(&edit, QStringLiteral("de"));
        QCOMPARE(edit.plainText(), QStringLiteral("abcde"));
        // At least one, because how many signals two key presses give is not part of the contract.
        QVERIFY(changed.count() >= 1);
        QVERIFY(edit.isModified());
        // Clearing the flag must leave the undo history alone: the undo below still works, and one
        // step takes back both letters because Qt merges consecutive typing.
        edit.setModified(false);
        QVERIFY(!edit.isModified());
        edit.undo();
        QCOMPARE(edit.plainText(), QStringLiteral("abc"));
    }

    void caretAttributesFollowTheText()
    {
        RichEdit edit;
        edit.loadContent(kSample);
        QSignalSpy moved(&edit, &RichEdit::selectionOrCaretChanged);
        const QString text = edit.plainText();
        struct Probe
        {
            const char* word;
            bool bold, italic, underline;
        };
        for (const Probe& p : {Probe{"plain", false, false, false}, Probe{"bold", true, false, false},
                               Probe{"italic", false, true, false}, Probe{"under", false, false, true}}) {
            // Two characters in, the caret stands inside the word and not at its edge, where the
            // neighbouring format could be the one reported. "bold" starts at 6, so the caret goes
            // to 8.
            placeCaret(edit, static_cast<int>(text.indexOf(QLatin1String(p.word))) + 2);
            const TextAttributes a = edit.selectionAttributes();
            QCOMPARE(a.bold, p.bold);
            QCOMPARE(a.italic, p.italic);
            QCOMPARE(a.underline, p.underline);
            QCOMPARE(a.fontName, QStringLiteral("Arial"));
            // The sample's \fs20 is in half-points, so the size reads as 10.
            QCOMPARE(a.size, 10);
        }
        // The four probes put the caret at 2, 8, 13 and 20, so every one of them moves it and has
        // to be reported.
        QVERIFY(moved.count() >= 4);
        QVERIFY(!edit.isModified());
        QCOMPARE(edit.plainText(), text);

        selectRange(edit, static_cast<int>(text.indexOf(QLatin1String("bold"))),
                    static_cast<int>(text.indexOf(QLatin1String("bold"))) + 4);
        QVERIFY(edit.hasSelectedText());
        QVERIFY(edit.selectionAttributes().bold);
    }

    void boldWithNothingSelectedChangesOnlyWhatIsTypedNext()
    {
        RichEdit edit;
        edit.loadContent("word");
        placeCaret(edit, 2);
        QSignalSpy changed(&edit, &RichEdit::contentChanged);
        QSignalSpy caretFormat(&edit, &RichEdit::selectionOrCaretChanged);
        TextAttributes a;
        a.bold = true;
        // The mask names the fields to take from the attributes. Font, size and the rest of this
        // otherwise default object are ignored.
        edit.setSelectionAttributes(a, TextAttributes::Bold);
        // With no selection no stored text changes, so the note must not count as edited.
        QCOMPARE(changed.count(), 0);
        QVERIFY(caretFormat.count() >= 1); // the toolbar shows what is typed next
        // The control word is looked for with a blank or a backslash after it, since a bare \b
        // would also match \b0 or \blue.
        QVERIFY(!edit.rtfContent().contains("\\b ") && !edit.rtfContent().contains("\\b\\"));
        QVERIFY(edit.selectionAttributes().bold);
        QTest::keyClicks(&edit, QStringLiteral("X"));
        QCOMPARE(edit.plainText(), QStringLiteral("woXrd"));
        // The new letter alone is bold: \b opens right before it and \b0 closes right after, so
        // "rd" keeps its old format.
        QVERIFY(edit.rtfContent().contains("wo\\b X\\b0 rd"));
    }

    void selectionTakesEveryAttribute()
    {
        RichEdit edit;
        edit.loadContent("one two three");
        selectRange(edit, 4, 7);
        TextAttributes a;
        a.bold = true;
        a.italic = true;
        a.underline = true;
        a.strikeOut = true;
        a.fontName = QStringLiteral("Courier New");
        a.size = 14;
        // Colours are 0x00BBGGRR, with red in the lowest byte.
        a.color = 0x000000FF; // red
        a.charset = 204;
        // Without a mask all attributes are applied, so reading them back has to give an equal
        // object, charset included.
        edit.setSelectionAttributes(a);
        QCOMPARE(edit.selectionAttributes(), a);
        const QByteArray rtf = edit.rtfContent();
        QVERIFY(rtf.contains("\\fnil\\fcharset204 Courier New;}"));
        // Accepts the colour table with black in front of red as well as any other table that has
        // red as an entry.
        QVERIFY(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}") ||
                rtf.contains("\\red255\\green0\\blue0;"));
        // Sizes are written in half-points: 14 points become 28.
        QVERIFY(rtf.contains("\\fs28"));
        QVERIFY(rtf.contains("\\b\\i\\ul\\strike two"));
        // A second editor shows that strike-out survives the RTF itself and isn't just kept in the
        // first editor's document.
        RichEdit reloaded;
        reloaded.loadContent(rtf);
        selectRange(reloaded, 4, 7);
        QVERIFY(reloaded.selectionAttributes().strikeOut);

        selectRange(edit, 0, 3);
        a.color = 0x00FF0000; // blue
        // The attributes still have bold set, but the mask lets through the colour alone, so "one"
        // turns blue without becoming bold.
        edit.setSelectionAttributes(a, TextAttributes::Color);
        QCOMPARE(edit.selectionAttributes().color, 0x00FF0000u);
        QVERIFY(!edit.selectionAttributes().bold);
        QVERIFY(edit.rtfContent().contains("\\red0\\green0\\blue255;"));
    }

    void formattingIsAChangeToo()
    {
        RichEdit edit;
        edit.loadContent("one two");
        QSignalSpy changed(&edit, &RichEdit::contentChanged);
        selectRange(edit, 0, 3);
        TextAttributes a;
        a.italic = true;
        edit.setSelectionAttributes(a, TextAttributes::Italic);
        QVERIFY(changed.count() >= 1);
        QVERIFY(edit.isModified());
        edit.setModified(false);
        // Earlier formatting has already sent signals, so the paragraph changes are measured
        // against this count and not against zero.
        const int before = static_cast<int>(changed.count());
        edit.setParagraphAlignment(RichEdit::Alignment::Right);
        edit.setParagraphBulleted(true);
        QVERIFY(changed.count() > before);
        QVERIFY(edit.isModified());
        QCOMPARE(edit.plainText(), QStringLiteral("one two"));
    }

    void coloursAreBgrValues()
    {
        QCOMPARE(RichEdit::colorToRgbValue(QColor(1, 2, 3)), 0x00030201u);
        QCOMPARE(RichEdit::colorFromRgbValue(0x00030201u), QColor(1, 2, 3));
        // The top byte is ignored. The rest reads from the low end as B0, A9, 97, which is red
        // 176, green 169, blue 151.
        QCOMPARE(RichEdit::colorFromRgbValue(0xFF97A9B0u), QColor(176, 169, 151));
    }

    void defaultAttributesStyleTextWithoutItsOwn()
    {
        RichEdit edit;
        edit.loadContent("a\r\nb");
        TextAttributes d;
        d.fontName = QStringLiteral("Verdana");
        d.size = 8;
        d.color = 0x00FFFFFF;
        d.charset = 0;
        d.strikeOut = true;
        // Set after loading, the defaults still restyle the plain text already in the editor, and
        // the saved RTF shows them.
        edit.setDefaultAttributes(d);
        QCOMPARE(edit.defaultAttributes(), d);
        QVERIFY(edit.selectionAttributes().strikeOut);
        QVERIFY(edit.rtfContent().contains("\\strike a\\par"));
        d.strikeOut = false;
        // A later call replaces the earlier defaults, so an attribute switched off disappears from
        // the text again.
        edit.setDefaultAttributes(d);
        QCOMPARE(edit.selectionAttributes().fontName, QStringLiteral("Verdana"));
        const QByteArray rtf = edit.rtfContent();
        QVERIFY(rtf.contains("{\\f0\\fnil\\fcharset0 Verdana;}"));
        QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green255\\blue255;}"));
        // 8 points are written as \fs16. \cf1 is the first real entry of the colour table, as the
        // empty one before the first semicolon is index 0.
        QVERIFY(rtf.contains("\\f0\\fs16\\cf1 a\\par"));
    }

    void defaultAttributesLeaveRtfTextAsItIs()
    {
        RichEdit edit;
        TextAttributes d = edit.defaultAttributes();
        d.fontName = QStringLiteral("Verdana");
        d.bold = true; // set before loading, as after: either way the note's RTF keeps its own look
        edit.setDefaultAttributes(d);
        edit.loadContent(kSample);
        const QByteArray before = edit.rtfContent();
        QVERIFY(before.contains("plain \\b bold\\b0"));
        d.italic = true;
        edit.setDefaultAttributes(d);
        // The RTF names its own font and styles, so new defaults must not alter a single byte of
        // what is saved.
        QCOMPARE(edit.rtfContent(), before);
        placeCaret(edit, 2);
        QVERIFY(!edit.selectionAttributes().bold);
        QCOMPARE(edit.selectionAttributes().fontName, QStringLiteral("Arial"));

        // The same editor now gets plain text, which has no look of its own and takes the defaults
        // set earlier, bold and italic together.
        edit.loadContent("plain text");
        QVERIFY(edit.rtfContent().contains("Verdana;}"));
        QVERIFY(edit.rtfContent().contains("\\b\\i plain text\\par"));
        QVERIFY(edit.selectionAttributes().bold);
    }

    void alignmentAppliesToTheSelectedParagraphs()
    {
        RichEdit edit;
        edit.loadContent("one\r\ntwo\r\nthree");
        // Positions 1 to 5 cover just part of both words. A paragraph the selection touches is
        // aligned as a whole.
        selectRange(edit, 1, 5); // one and two
        edit.setParagraphAlignment(RichEdit::Alignment::Center);
        QCOMPARE(edit.paragraphAlignment(), RichEdit::Alignment::Center);
        QCOMPARE(edit.rtfContent().count("\\qc"), 2);
        // "three" starts at 8, so the caret is in the paragraph that was left out and still has to
        // read as left-aligned.
        placeCaret(edit, 9);
        QCOMPARE(edit.paragraphAlignment(), RichEdit::Alignment::Left);
        edit.setParagraphAlignment(RichEdit::Alignment::Right);
        QCOMPARE(edit.paragraphAlignment(), RichEdit::Alignment::Right);
        QVERIFY(edit.rtfContent().contains("\\pard\\qr"));
        edit.setParagraphAlignment(RichEdit::Alignment::Left);
        QCOMPARE(edit.paragraphAlignment(), RichEdit::Alignment::Left);
        // Pins the numbers behind the names: Right is 1 and Center is 2, which is not the order
        // left, centre, right. Reordering the enumerators fails here.
        QCOMPARE(static_cast<int>(RichEdit::Alignment::Right), 1);
        QCOMPARE(static_cast<int>(RichEdit::Alignment::Center), 2);
    }

    void bulletsComeAndGoAndSurviveSaving()
    {
        RichEdit edit;
        edit.loadContent("one\r\ntwo\r\nthree");
        selectRange(edit, 0, 5);
        QVERIFY(!edit.paragraphBulleted());
        edit.setParagraphBulleted(true);
        QVERIFY(edit.paragraphBulleted());
        QByteArray rtf = edit.rtfContent();
        // The writer puts one \pnlvlblt on each bulleted paragraph, so counting it counts the
        // bullets.
        QCOMPARE(rtf.count("\\pnlvlblt"), 2);

        RichEdit other;
        other.loadContent(rtf);
        // The markers have to come back as real list membership. The text below stays free of
        // bullet characters.
        QVERIFY(other.document()->firstBlock().textList());
        QVERIFY(other.document()->firstBlock().next().textList());
        QVERIFY(!other.document()->lastBlock().textList());
        QCOMPARE(other.plainText(), QStringLiteral("one\ntwo\nthree"));

        // With a caret and no selection, the paragraph holding it loses its bullet and "two" keeps
        // its own.
        placeCaret(edit, 1);
        edit.setParagraphBulleted(false);
        QVERIFY(!edit.paragraphBulleted());
        QCOMPARE(edit.rtfContent().count("\\pnlvlblt"), 1);
        // Taking a bullet off is a single undo step, so one undo brings the count back to two.
        edit.undo();
        QCOMPARE(edit.rtfContent().count("\\pnlvlblt"), 2);
    }

    void clipboardCarriesRtf()
    {
        RichEdit edit;
        edit.loadContent(kSample);
        const QString text = edit.plainText();
        const int bold = static_cast<int>(text.indexOf(QLatin1String("bold")));
        selectRange(edit, bold, bold + 4);
        edit.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
        QVERIFY(data->data(QStringLiteral("text/rtf")).contains("\\b bold"));

        // The index of the line break is also the end of the first paragraph, so the paste lands
        // before the break and gives "endbold".
        placeCaret(edit, static_cast<int>(text.indexOf(QLatin1Char('\n'))));
        edit.paste();
        QVERIFY(edit.plainText().startsWith(QStringLiteral("plain bold italic under endbold\n")));
        // The old index now marks where the pasted word begins, and two further is inside it.
        placeCaret(edit, static_cast<int>(text.indexOf(QLatin1Char('\n'))) + 2);
        QVERIFY(edit.selectionAttributes().bold);

        selectRange(edit, 0, 6);
        edit.cut();
        QVERIFY(edit.plainText().startsWith(QStringLiteral("bold italic")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("plain "));

        edit.selectAll();
        // Lengths are compared because selectedText() separates paragraphs with U+2029 where
        // plainText() has '\n'.
        QCOMPARE(edit.textCursor().selectedText().size(), edit.plainText().size());
    }

    // Qt's fragments leave out the format of an empty first paragraph
    void copyAndPasteKeepTheFormatOfAnEmptyFirstParagraph()
    {
        const QByteArray centredEmptyFirst = "{\\rtf1\\ansi\\pard\\qc\\par\\pard Body\\par}";
        // The last paragraph is checked too: a paste that spread the centring over everything
        // would otherwise pass.
        const auto centredFirst = [](const RichEdit& edit) {
            return edit.document()->firstBlock().text().isEmpty() &&
                   edit.document()->firstBlock().blockFormat().alignment() == Qt::AlignHCenter &&
                   edit.document()->lastBlock().text() == QStringLiteral("Body") &&
                   edit.document()->lastBlock().blockFormat().alignment() != Qt::AlignHCenter;
        };
        RichEdit edit;
        edit.loadContent(centredEmptyFirst);
        QVERIFY(centredFirst(edit));
        edit.selectAll();
        edit.copy();
        const QByteArray copied = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
        // The centring has to be in the copied RTF itself, right after the header, or no receiver
        // could restore it.
        QVERIFY2(copied.contains("\\uc1\\pard\\qc\\par\r\n"), copied.constData());

        RichEdit empty;
        // Empty content leaves an empty paragraph, which has to take over the centring of the
        // first one pasted.
        empty.loadContent("");
        empty.paste();
        QVERIFY(centredFirst(empty));
        // Pasting over a full selection replaces the first paragraph too, so its format has to be
        // set again and not lost with the old text.
        edit.selectAll();
        edit.paste();
        QVERIFY(centredFirst(edit));
        edit.undo();
        QVERIFY(centredFirst(edit));

        // The clipboard takes ownership of the data object, so the test doesn't delete it.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), centredEmptyFirst);
        QApplication::clipboard()->setMimeData(data);
        RichEdit other;
        other.loadContent("");
        other.paste();
        QVERIFY(centredFirst(other));
    }

    void pastingForeignRtfReadsIt()
    {
        RichEdit edit;
        edit.loadContent("x");
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\i slanted}}");
        // The plain text differs from the RTF on purpose: had paste preferred it, the editor would
        // hold "xwrong".
        data->setText(QStringLiteral("wrong"));
        QApplication::clipboard()->setMimeData(data);
        placeCaret(edit, 1);
        edit.paste();
        QCOMPARE(edit.plainText(), QStringLiteral("xslanted"));
        placeCaret(edit, 4);
        QVERIFY(edit.selectionAttributes().italic);
    }

    void readOnlyRefusesEdits()
    {
        RichEdit edit;
        // Set before loading, since read-only stops the user's edits but not loadContent().
        edit.setReadOnly(true);
        edit.loadContent("fixed");
        QVERIFY(edit.isReadOnly());
        placeCaret(edit, 5);
        QTest::keyClicks(&edit, QStringLiteral("typed"));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        // Pasting is refused by the editor itself, not just by the keyboard handling.
        edit.paste();
        QCOMPARE(edit.plainText(), QStringLiteral("fixed"));
        QVERIFY(!edit.isModified());
    }

    void mousePressesAreReported()
    {
        RichEdit edit;
        edit.resize(200, 100);
        edit.show();
        // The press needs a shown window with a laid-out viewport to land in.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QSignalSpy pressed(&edit, &RichEdit::mousePressed);
        // Sent to the viewport because a scroll area receives its mouse events there and not on
        // the outer widget.
        QTest::mousePress(edit.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        // The widget opens no menu of its own. The signal carries the button, so a listener can
        // react to a right click.
        QCOMPARE(edit.contextMenuPolicy(), Qt::PreventContextMenu);
    }

    // A word wider than any line (a pasted base64 block) makes the editor wrap at blanks only, since
    // breaking such a word anywhere costs Qt time that grows with the word's square; other text keeps
    // breaking overlong words anywhere.
    void onlyADocumentWithAVeryLongWordStopsBreakingWordsAnywhere()
    {
        RichEdit edit;
        edit.resize(300, 200);
        edit.show();
        const QByteArray longWord(4000, 'x');
        struct Case
        {
            QByteArray content;
            QTextOption::WrapMode mode;
        };
        // One editor loads the rows in turn, so the order matters: the last row shows that the
        // mode goes back once the long word is gone. 300 characters still count as ordinary and
        // 4000 as very long, so the limit lies between.
        const Case cases[] = {
            {"{\\rtf1 some ordinary words and " + QByteArray(300, 'y') + "\\par}",
             QTextOption::WrapAtWordBoundaryOrAnywhere},
            {"{\\rtf1 before " + longWord + " after\\par}", QTextOption::WordWrap},
            {"plain text\r\n" + longWord, QTextOption::WordWrap},
            {"short again", QTextOption::WrapAtWordBoundaryOrAnywhere},
        };
        for (const Case& c : cases) {
            edit.loadContent(c.content);
            QCOMPARE(edit.wordWrapMode(), c.mode);
            // The document's own option is compared as well, since that is what the layout reads.
            QCOMPARE(edit.document()->defaultTextOption().wrapMode(), c.mode);
        }

        edit.loadContent("short");
        auto* data = new QMimeData;
        data->setText(QString::fromLatin1(longWord));
        QApplication::clipboard()->setMimeData(data);
        placeCaret(edit, 5);
        edit.paste();
        // The check has to run on pasted text too, not just when content is loaded.
        QCOMPARE(edit.wordWrapMode(), QTextOption::WordWrap);
        QCOMPARE(edit.plainText().size(), 5 + longWord.size());
    }

    // A note far larger than one slice takes: each step walks less than a millisecond of it.
    void snapshotInSlicesFollowsTheContentUntilDone()
    {
        QByteArray big = "{\\rtf1\\ansi ";
        for (int i = 0; i < 60000; ++i)
            big += "\\pard w\\b b\\b0\\par\r\n";
        big += "}";
        RichEdit edit;
        edit.loadContent(big);
        std::shared_ptr<const rtf::DocumentSnapshot> taken;
        int calls = 0;
        // Clears the last result before starting, so the checks after a call see this snapshot
        // alone. The callback counts its calls to catch one that is reported twice.
        const auto take = [&] {
            taken.reset();
            calls = 0;
            edit.takeRtfSnapshotInSlices([&](std::shared_ptr<const rtf::DocumentSnapshot> snapshot) {
                taken = std::move(snapshot);
                ++calls;
            });
        };

        // a change while it is taken is in it; so are new default attributes
        take();
        // The callback doesn't run inside the call. The work waits for the event loop, even for
        // its first slice.
        QCOMPARE(calls, 0);
        // Lets slices run before the edit. The insertion at the very start then changes a part
        // that may already have been walked.
        QApplication::processEvents();
        QTextCursor(edit.document()).insertText(QStringLiteral("changed "));
        // Keeps the event loop turning until the count is reached or Qt's time limit runs out.
        QTRY_COMPARE(calls, 1);
        // A snapshot written out has to match a direct save made now, byte for byte.
        QCOMPARE(rtf::write(*taken), edit.rtfContent());
        QVERIFY(rtf::write(*taken).contains("changed w"));
        take();
        QApplication::processEvents();
        TextAttributes defaults = edit.defaultAttributes();
        defaults.fontName = QStringLiteral("Courier New");
        edit.setDefaultAttributes(defaults);
        QTRY_COMPARE(calls, 1);
        // The note names no font, so its font table shows the defaults, here the ones set while
        // the snapshot was under way.
        QVERIFY(rtf::write(*taken).startsWith(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset1 Courier New;}"));

        // changed between every two slices, it is taken in one go after a few starts
        take();
        // Every round edits and then lets the loop run, so a snapshot that restarted each time
        // would never end. Twenty rounds cap the loop if that happens.
        for (int i = 0; i < 20 && calls == 0; ++i) {
            QTextCursor(edit.document()).insertText(QStringLiteral("x"));
            QApplication::processEvents();
        }
        QCOMPARE(calls, 1);
        QCOMPARE(rtf::write(*taken), edit.rtfContent());

        // finished at once, or dropped by a cancel or a load
        take();
        // Finishing runs the callback before it returns and gives true. With nothing pending, as
        // in the second call, it gives false and doesn't call back again.
        QVERIFY(edit.finishRtfSnapshot());
        QCOMPARE(calls, 1);
        QCOMPARE(rtf::write(*taken), edit.rtfContent());
        QVERIFY(!edit.finishRtfSnapshot());
        take();
        edit.cancelRtfSnapshot();
        QTest::qWait(100);
        take();
        // New content drops the pending snapshot, which would otherwise deliver a note its caller
        // did not ask for.
        edit.loadContent(kSample);
        // Runs the event loop long enough for a slice left behind to show itself in the count.
        QTest::qWait(100);
        QCOMPARE(calls, 0);

        // paragraphs without text count as steps too
        edit.loadContent(QByteArray(100000, '\n'));
        take();
        // The paragraphs are empty, so a walk that counted just pieces of text would get through
        // all of them in one slice.
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(rtf::write(*taken), edit.rtfContent());
    }

    // Their speed is the benchmark's (bench/rtf); here, that what a large note saves loads back the same.
    void largeNotesLoadAndSaveBack()
    {
        RichEdit edit;
        edit.resize(400, 300);
        edit.show();
        for (const char* name : {"large/richedit_1m.rtf", "large/kjv_1m.rtf"}) {
            const QByteArray bytes = corpusFile(name);
            // Catches a missing corpus file, which reads as empty and would otherwise pass the
            // comparisons with nothing in it.
            QVERIFY2(bytes.size() > 900000, name);
            QVERIFY(edit.loadContent(bytes));
            const QString text = edit.plainText();
            const QByteArray rtf = edit.rtfContent();
            QVERIFY(edit.loadContent(rtf));
            // The text guards against content lost on saving. The RTF is compared with the
            // editor's own first save, since the file's spelling may differ from the writer's.
            QCOMPARE(edit.plainText(), text);
            QCOMPARE(edit.rtfContent(), rtf);
        }
    }
};

// Provides main() with a QApplication, which widgets and the clipboard need. The generated include
// below belongs to the Q_OBJECT class defined in this source.
QTEST_MAIN(TestRichEdit)
#include "test_richedit.moc"
