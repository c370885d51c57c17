// The writer's form, and reading any bytes safely.

#include "documentdump.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "samplenote.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

namespace {

// Family and size are always set, so the expected RTF does not depend on the machine's default
// font. Bold, italic and colour are set only when asked for; an invalid colour leaves the
// foreground unset, and the text then gets no colour entry.
QTextCharFormat format(bool bold = false, bool italic = false, QColor color = QColor())
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Verdana")});
    f.setFontPointSize(10);
    if (bold)
        f.setFontWeight(QFont::Bold);
    if (italic)
        f.setFontItalic(true);
    if (color.isValid())
        f.setForeground(color);
    return f;
}

// Two paragraphs: "Hello " + bold "world", then a centred red one.
void fillSample(QTextDocument& document)
{
    QTextCursor c(&document);
    c.insertText(QStringLiteral("Hello "), format());
    c.insertText(QStringLiteral("world"), format(true));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The new block takes the centred format alone. Character formats are passed with each
    // insertText, so nothing carries over from the bold run.
    c.insertBlock(centred);
    c.insertText(QStringLiteral("red"), format(false, true, Qt::red));
}

TEST(RtfWriter, WritesCompactRichEditRtf)
{
    QTextDocument document;
    fillSample(document);
    // \fs counts half points, so 10 pt is \fs20. The colour table opens with an empty entry, which
    // makes red \cf1. \pard resets only the paragraph's format, so the bold of "world" would run
    // on into "red" without the \b0.
    EXPECT_EQ(rtf::write(document).toStdString(),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\r\n"
              "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\f0\\fs20 Hello \\b world\\par\r\n"
              "\\pard\\qc\\cf1\\b0\\i red\\par\r\n"
              "}\r\n");
}

TEST(RtfWriter, EscapesTextAndLeavesOnlyAsciiInTheFile)
{
    struct Case
    {
        QString text;
        const char* rtf;
    };
    const Case cases[] = {
        {QStringLiteral("a\\b{c}"), " a\\\\b\\{c\\}\\par"},
        {QString::fromUtf8("café €"), " caf\\'e9 \\'80\\par"},
        {QString::fromUtf8("Жx"), "\\u1046 ?x\\par"},
        {QString::fromUtf8("😀"), "\\u-10179 ?\\u-8704 ?\\par"},
        {QStringLiteral("a\tb") + QChar::LineSeparator + QStringLiteral("c"), " a\\tab b\\line c\\par"},
        {QString(QChar(0x00A0)), "\\'a0\\par"},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        QTextCursor(&document).insertText(c.text, format());
        const QByteArray rtf = rtf::write(document);
        EXPECT_TRUE(rtf.contains(c.rtf)) << rtf.constData();
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // pass the comparison.
        for (char b : rtf)
            EXPECT_TRUE(static_cast<unsigned char>(b) < 0x80) << rtf.constData();
        QTextDocument back;
        ASSERT_TRUE(rtf::read(rtf, back));
        // documentText gives a line separator as a newline, so the expected text is mapped the
        // same way.
        EXPECT_EQ(documentText(back), QString(c.text).replace(QChar::LineSeparator, QLatin1Char('\n')));
    }
}

TEST(RtfWriter, WritesHexBytesOnlyInWindows1252Fonts)
{
    // \'hh is a byte of the font's code page: under a Shift-JIS font it would read as something else
    QTextDocument document;
    QTextCharFormat japanese = format();
    japanese.setFontFamilies({QString::fromUtf8("ＭＳ 明朝")});
    // The property at UserProperty + 1 carries the font's charset: the 128 set here must come out
    // as \fcharset128.
    japanese.setProperty(QTextFormat::UserProperty + 1, 128);
    QTextCursor c(&document);
    c.insertText(QString::fromUtf8("é“あ"), japanese);
    c.insertText(QString::fromUtf8("é"), format());
    const QByteArray rtf = rtf::write(document);
    EXPECT_TRUE(rtf.contains("\\fcharset128 \\u-211 ?\\u-205 ? \\u26126 ?\\u26397 ?;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u233 ?\\u8220 ?\\u12354 ?\\f1\\'e9\\par")) << rtf.constData();
    QTextDocument back;
    rtf::read(rtf, back);
    // The dump shows that each run came back with its own font, which a comparison of the text
    // alone would miss.
    EXPECT_EQ(dumpDocument(back), QString::fromUtf8("{f=ＭＳ 明朝,p=10}é“あ{f=Verdana,p=10}é"));
}

TEST(RtfWriter, WritesBulletsAsPnGroupsAndReadsThemBack)
{
    QTextDocument document;
    QTextCursor c(&document);
    c.insertText(QStringLiteral("one"), format());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    // Without an argument the new block copies the current block's format, list membership
    // included, so "two" becomes the second bullet.
    c.insertBlock();
    c.insertText(QStringLiteral("two"), format());
    // A fresh block format belongs to no list, so this paragraph ends the bullets.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("after"), format());

    const QByteArray rtf = rtf::write(document);
    // No text uses Symbol; the writer adds it after the document's fonts because the bullet
    // character is taken from it.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}{\\f1\\fnil\\fcharset2 Symbol;}}"));
    // Each item carries its bullet twice: \pntext holds ready text for readers that do not know
    // \pn, and the \pn group describes the bullet. Two items make two such pairs, and "after" must
    // have none.
    EXPECT_EQ(rtf.count("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"), 2)
        << rtf.constData();
    EXPECT_FALSE(rtf.contains("\\listtable") || rtf.contains("\\ls")) << "bullets of one level need no list table";
    QTextDocument back;
    rtf::read(rtf, back);
    EXPECT_EQ(dumpDocument(back), dumpDocument(document));
    // The literal dump pins the list marks and formats. Comparing the two dumps alone would also
    // pass if both had lost them.
    EXPECT_EQ(dumpDocument(back).toStdString(), "* {f=Verdana,p=10}one\n* {f=Verdana,p=10}two\n{f=Verdana,p=10}after");
}

TEST(RtfWriter, NumbersEachListsItemsInDocumentOrder)
{
    // Two numbered lists whose items alternate: each counts only its own.
    QTextDocument document;
    QTextCursor c(&document);
    QTextListFormat decimal;
    decimal.setStyle(QTextListFormat::ListDecimal);
    QTextListFormat letters;
    letters.setStyle(QTextListFormat::ListLowerAlpha);
    c.insertText(QStringLiteral("one"), format());
    QTextList* numbers = c.createList(decimal);
    // The plain block format takes the new paragraph out of the first list, so that createList
    // below starts a separate one. Items three and four are then put into their lists with add().
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("a"), format());
    QTextList* alphabet = c.createList(letters);
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("two"), format());
    numbers->add(c.block());
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("b"), format());
    alphabet->add(c.block());

    const QByteArray rtf = rtf::write(document);
    // An item's number is its place in its own list, not in the document: "two" is the third
    // paragraph but the second decimal item, so it gets "2." and \pnstart2. A count shared by both
    // lists would give it 3.
    for (const char* item : {"{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec",
                             "{\\pntext a.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pnlcltr",
                             "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pndec",
                             "{\\pntext b.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pnlcltr"})
        EXPECT_TRUE(rtf.contains(item)) << item << "\n" << rtf.constData();
}

TEST(RtfWriter, ASnapshotWritesTheDocumentAsItWasOnAnyThread)
{
    auto document = std::make_unique<QTextDocument>();
    fillSample(*document);
    QTextCursor c(document.get());
    c.insertBlock();
    c.insertText(QStringLiteral("listed"), format());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Indent 2 is the second level. Levels in RTF count from zero, so it is looked for below as
    // \ilvl1.
    bullets.setIndent(2);
    c.createList(bullets);
    const rtf::WriteOptions options{Qt::blue, 0};
    // The reference is written with the same options and before any change, so a difference can
    // come only from the snapshot.
    const QByteArray before = rtf::write(*document, options);
    const auto snapshot = rtf::snapshot(*document, options);

    // the document changes and goes; the snapshot is written on another thread
    QTextCursor(document.get()).insertText(QStringLiteral("changed "), format(true));
    // With the document deleted, the snapshot must hold everything it needs itself; a pointer back
    // into the document would dangle.
    document.reset();
    QByteArray written;
    // The lambda takes its variables by reference, and join() makes sure the thread has finished
    // before they are read or go out of scope.
    std::thread([&] { written = rtf::write(*snapshot); }).join();
    EXPECT_EQ(written, before);
    EXPECT_TRUE(written.contains("\\ilvl1")) << written.constData();
}

TEST(RtfWriter, GivesTextWithoutFormatTheDefaultColourAndFont)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Courier New"), 14));
    // The text is inserted with no character format, so its font has to come from the document's
    // default and its colour from the options.
    QTextCursor(&document).insertText(QStringLiteral("plain"));
    rtf::WriteOptions options;
    options.defaultColor = QColor(255, 255, 255);
    options.defaultCharset = 1;
    const QByteArray rtf = rtf::write(document, options);
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset1 Courier New;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green255\\blue255;}")) << rtf.constData();
    // 14 pt is \fs28, and white is \cf1 as the first entry after the empty one.
    EXPECT_TRUE(rtf.contains("\\f0\\fs28\\cf1 plain\\par")) << rtf.constData();
}

TEST(RtfWriter, AnEmptyDocumentIsStillRtfWithOneParagraph)
{
    QTextDocument document;
    const QByteArray rtf = rtf::write(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    // A QTextDocument has at least one block even when it is empty, and that block writes one
    // \par.
    EXPECT_EQ(rtf.count("\\par\r\n"), 1);
    QTextDocument back;
    ASSERT_TRUE(rtf::read(rtf, back));
    EXPECT_TRUE(documentText(back).isEmpty());
    // The \par that ends the last paragraph must not open another one on reading, or each save and
    // load would add an empty line.
    EXPECT_EQ(back.blockCount(), 1);
}

// Found by fuzzing: what is read writes RTF that reads back to the same text and writes the same again.
TEST(RtfWriter, WhatIsReadWritesBackStably)
{
    // The last case gives its length because it contains NUL bytes; built from the pointer alone
    // it would end at the first of them.
    const QByteArray cases[] = {
        // A raw tab in a font name; the font table does not read the \tab it would be written as.
        QByteArray("{\\rtf{\\fonttbl\\f1C\tr}\\f1L"),
        // A byte the Mac Japanese converter cannot map (ICU gives SUB for it, which the writer drops).
        QByteArray("{\\rtf\\ansicpg10001\xff"),
        QByteArray("{\\rtf{\\fonttbl{\\f21\\fcharset78}}\\f21\xff"),
        // A font table read while text is in a Mac font: a font's name is in that font's own code page.
        QByteArray(
            "{\\rtfa0{\\fonttbl\\f\\fcharset77 Hqu}\n\\vit\n\\f0a\0u0{\\fonttbl\\f0\\fi\\'8f}enam\0\0ek\\i \x01\xe4",
            80),
    };
    for (const QByteArray& input : cases) {
        SCOPED_TRACE(input.toStdString());
        QTextDocument first;
        ASSERT_TRUE(rtf::read(input, first));
        EXPECT_FALSE(first.toPlainText().contains(QChar(0x1a)));
        const QByteArray written = rtf::write(first);
        QTextDocument second;
        ASSERT_TRUE(rtf::read(written, second));
        EXPECT_EQ(second.toPlainText(), first.toPlainText());
        // The bytes are compared with the first written form, not with the input: the input may
        // spell the same text in other ways, but from the first write on the form must no longer
        // change.
        EXPECT_EQ(rtf::write(second), written);
    }
}

TEST(RtfWriter, KeepsEmptyParagraphsAndOneLinePerParagraph)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("a\n\nb\n"));
    const QByteArray rtf = rtf::write(document);
    // Each newline starts a new block, so the text makes four: "a", an empty one, "b" and an empty
    // last one.
    EXPECT_EQ(rtf.count("\\par\r\n"), 4);
    QTextDocument back;
    rtf::read(rtf, back);
    EXPECT_EQ(documentText(back), QStringLiteral("a\n\nb\n"));
}

TEST(RtfPlainText, OfOurOwnNoteIsItsText)
{
    const QByteArray note = sampleRichNote(10 * 1024);
    ASSERT_GE(note.size(), 10 * 1024);
    QTextDocument document;
    ASSERT_TRUE(rtf::read(note, document));
    const QString text = rtf::plainText(note);
    EXPECT_TRUE(text.contains(QString::fromUtf8("call the café about the order, costs 12 € per item; important")));
    // plainText works from the bytes without a QTextDocument being passed in, so it is held
    // against the text of the document that read() builds.
    EXPECT_EQ(text, documentText(document));
}

TEST(RtfPlainText, TakesBytesThatAreNotRtfAsWindows1252Text)
{
    // \r\n counts as one line break, and a break at the very end is dropped.
    EXPECT_EQ(rtf::plainText("a\r\nb\r\n"), QStringLiteral("a\nb"));
    // A lone \r is a line break too, while \n\n keeps its empty line.
    EXPECT_EQ(rtf::plainText("caf\xe9\rx\n\ny"), QString::fromUtf8("café\nx\n\ny"));
    EXPECT_EQ(rtf::plainText(""), QString());
    // An opening that only resembles the RTF signature is kept as literal text, braces and all.
    EXPECT_EQ(rtf::plainText("{\\rtx not rtf}"), QStringLiteral("{\\rtx not rtf}"));
    QTextDocument untouched;
    untouched.setPlainText(QStringLiteral("kept"));
    // read() refuses bytes that are not RTF and must leave the document's content as it was.
    EXPECT_FALSE(rtf::read("plain text", untouched));
    EXPECT_EQ(untouched.toPlainText(), QStringLiteral("kept"));
}

// Reading any bytes: no crash, no hang, and the two readers agree.
void expectSafe(const QByteArray& bytes)
{
    QTextDocument document;
    rtf::read(bytes, document);
    const QString plain = rtf::plainText(bytes);
    // Only RTF can be compared: for other bytes read() leaves the document empty, while plainText
    // returns them as text.
    if (rtf::looksLikeRtf(bytes)) {
        ASSERT_EQ(plain, documentText(document)) << bytes.left(200).constData();
    }
    // whatever was read, the writer's form of it reads back to the same form
    const QByteArray written = rtf::write(document);
    QTextDocument again;
    ASSERT_TRUE(rtf::read(written, again));
    // A failed ASSERT leaves only this helper, not the calling test, so the callers' loops go on
    // to their next input. The start of the input is printed to tell which one failed.
    ASSERT_EQ(rtf::write(again).toStdString(), written.toStdString()) << bytes.left(200).toStdString();
}

TEST(RtfRobustness, RandomBytesAreReadSafely)
{
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(20261221);
    const char alphabet[] = "{}\\\\\\'*abcdefuzbinpardlistfonttbl0123456789- ;\r\n\xe9\x82\xa0\x81";
    // The distribution includes its upper bound, and sizeof counts the closing NUL: minus 2 is the
    // index of the last real character.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> any(0, 255);
    for (int round = 0; round < 400; ++round) {
        // Odd rounds start in a Japanese code page, even ones in a font with a Chinese charset, so
        // stray high bytes meet multi-byte decoding. Every third round then adds bytes of any
        // value, the others RTF-like characters. As 2 and 3 share no factor, both openings meet
        // both kinds.
        QByteArray bytes = round % 2 ? "{\\rtf1\\ansi\\ansicpg932 " : "{\\rtf1 {\\fonttbl{\\f0\\fcharset136 x;}}\\f0 ";
        for (int i = 0; i < 1500; ++i)
            bytes += round % 3 == 0 ? static_cast<char>(any(random)) : alphabet[pick(random)];
        expectSafe(bytes);
    }
}

TEST(RtfRobustness, EveryPrefixOfADocumentIsReadSafely)
{
    const QByteArray sample =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fcharset128 G;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s1\\b H;}}\\pard\\s1\\qc{\\pntext\\'b7\\tab}"
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\f0\\fs20\\cf1 A\\b b\\'e9\\u8364?\\f1\\'82\\'a0{\\*\\pict\\bin4 {}\\}"
        "\\par{\\field{\\*\\fldinst x}{\\fldrslt y}}\\line\\tab z\\par}";
    // The bounds take in the empty input and the whole sample. The cuts between them fall inside
    // control words, hex escapes, binary data and open groups.
    for (qsizetype n = 0; n <= sample.size(); ++n)
        expectSafe(sample.left(n));
}

TEST(RtfRobustness, PathologicalInputsAreReadSafely)
{
    const int n = 400000;
    QByteArray manyFonts, manyColours, manyRuns;
    // Red and green together make each colour distinct: i = 300 gives 300 % 256 = 44 and 300 / 256
    // = 1. The runs use \cf i + 1 because entry 0 is the empty one that opens the colour table.
    for (int i = 0; i < 5000; ++i) {
        manyFonts += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
        manyColours += "\\red" + QByteArray::number(i % 256) + "\\green" + QByteArray::number(i / 256) + "\\blue7;";
        manyRuns += "\\f" + QByteArray::number(i) + "\\cf" + QByteArray::number(i + 1) + " x";
    }
    // The cases cover very deep or unbalanced groups, overlong words and numbers, binary lengths
    // that are negative or run past the end, numbers beyond 32 bits, hex escapes without digits,
    // and large tables looked up once per run.
    const QByteArray cases[] = {
        "{\\rtf1 " + QByteArray(n, '{') + "deep" + QByteArray(n, '}'),
        "{\\rtf1 " + QByteArray(n, '}'),
        "{\\rtf1 \\" + QByteArray(n, 'a') + " text}",
        "{\\rtf1 \\b" + QByteArray(n, '9') + " text}",
        "{\\rtf1 a\\bin2147483647 xyz}",
        "{\\rtf1 a\\bin-5 xyz}",
        "{\\rtf1 \\uc2147483647\\u-2147483648 a\\u99999999999 b}",
        "{\\rtf1 " + QByteArray(n / 4, '\\').replace("\\", "\\'") + "}",
        "{\\rtf1 {\\stylesheet" + QByteArray(n / 8, 'x').replace("x", "{\\s1\\b;}") + "}" +
            QByteArray(n / 8, 'x').replace("x", "\\s1 ") + "}",
        "{\\rtf1 \\ansicpg932 " + QByteArray(n, '\x82') + "}",
        "{\\rtf1 " + QByteArray(n / 8, 'x').replace("x", "\\u8364?\\par") + "}",
        "{\\rtf1 {\\fonttbl" + manyFonts + "}{\\colortbl ;" + manyColours + "}" + manyRuns + "}",
    };
    // how their time grows is the benchmark's (bench/rtf); a quadratic one runs into the test's timeout
    for (const QByteArray& bytes : cases)
        expectSafe(bytes);
    // expectSafe only asks that the readers agree, which they would also do if both dropped deeply
    // nested text. This checks that 100 levels do keep it.
    QTextDocument document;
    rtf::read("{\\rtf1 " + QByteArray(100, '{') + "kept" + QByteArray(100, '}') + "}", document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("kept")) << "nesting well beyond what files use is kept";
}

} // namespace
