// RTF our writer made, read back by pandoc (-t json): the same paragraphs, the same text and the same
// bold and italic runs. Compared per paragraph: the text with whitespace runs as one blank, and the
// bold and italic state of every other character. pandoc reads the bullet of a \pntext group as text,
// so a bullet paragraph is expected to start with that bullet ("·"), a numbered one with its number.
// pandoc 2.17 reads a surrogate pair (\u-10179 ?\u-8704 ?) as two replacement characters: that case is
// checked on its own.

#include "corpus.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Both sides are reduced to the same list of paragraphs: one walk goes through pandoc's JSON tree,
// the other through the blocks and fragments of the QTextDocument, and both feed a Collector that
// folds blanks and drops empty paragraphs. expectPandocReadsTheSame() writes the document, runs
// pandoc on it and compares the two lists by index. It serves a document built in code and several
// corpus files. Nested bullets and surrogate pairs have tests of their own, which look at pandoc's
// output directly.
struct Paragraph
{
    QString text;   // whitespace runs as one blank, none at the ends
    // Shorter than text by the number of blanks: "ab c" with a bold c gives "--b". A blank's own
    // formatting is thus never compared, and it does not matter which run it belongs to.
    QString styles; // per character of text other than blanks: '-' plain, 'b', 'i', 'B' bold italic

    bool operator==(const Paragraph& o) const { return text == o.text && styles == o.styles; }
};

// Takes add() and space() calls in reading order, then endParagraph(). Text that has not been
// ended is missing from paragraphs().
class Collector
{
public:
    void add(const QString& text, bool bold, bool italic)
    {
        for (QChar c : text) {
            if (c.isSpace() || c == QChar::LineSeparator || c == QChar::Nbsp) {
                // A blank is only remembered here and written when a visible character follows. So
                // "a " followed by " b" gives "a b", even across two calls, and blanks at either
                // end of a paragraph vanish.
                m_space = true;
                continue;
            }
            if (m_space && !m_current.text.isEmpty())
                m_current.text += QLatin1Char(' ');
            m_space = false;
            m_current.text += c;
            m_current.styles += bold && italic ? QLatin1Char('B')
                                : bold         ? QLatin1Char('b')
                                : italic       ? QLatin1Char('i')
                                               : QLatin1Char('-');
        }
    }
    void space() { m_space = true; }
    void endParagraph()
    {
        // Dropping empty paragraphs keeps an empty block on one side from shifting the index of
        // those after it.
        if (!m_current.text.isEmpty())
            m_paragraphs.push_back(m_current);
        m_current = Paragraph();
        m_space = false;
    }
    const std::vector<Paragraph>& paragraphs() const { return m_paragraphs; }

private:
    std::vector<Paragraph> m_paragraphs;
    Paragraph m_current;
    bool m_space = false;
};

// Declared ahead because the two functions call each other for nested nodes.
void collectInlines(const QJsonArray& inlines, bool bold, bool italic, Collector& out);

// A pandoc node holds its type in "t" and its content in "c". The bold and italic state is handed
// down by value, so Strong around Emph around a Str gives 'B', and the state ends with the node
// that set it.
void collectInline(const QJsonObject& node, bool bold, bool italic, Collector& out)
{
    const QString type = node.value(QLatin1String("t")).toString();
    // Absent for nodes such as Space, where value() gives an undefined value that is not used.
    const QJsonValue content = node.value(QLatin1String("c"));
    if (type == QLatin1String("Str")) {
        out.add(content.toString(), bold, italic);
    } else if (type == QLatin1String("Space") || type == QLatin1String("SoftBreak") ||
               type == QLatin1String("LineBreak")) {
        out.space();
    } else if (type == QLatin1String("Strong")) {
        collectInlines(content.toArray(), true, italic, out);
    } else if (type == QLatin1String("Emph")) {
        collectInlines(content.toArray(), bold, true, out);
    } else if (type == QLatin1String("Span") || type == QLatin1String("Link") || type == QLatin1String("Quoted")) {
        // These nodes hold an array with the inlines second: attributes come first in a Span or
        // Link, the kind of quote in a Quoted.
        collectInlines(content.toArray().at(1).toArray(), bold, italic, out);
    } else if (content.isArray()) { // Underline, Strikeout, Superscript, Subscript, SmallCaps
        // Elements that are not objects, such as the arrays in an Image, turn into empty objects
        // and add nothing.
        collectInlines(content.toArray(), bold, italic, out);
    }
}

void collectInlines(const QJsonArray& inlines, bool bold, bool italic, Collector& out)
{
    for (const QJsonValue& v : inlines)
        collectInline(v.toObject(), bold, italic, out);
}

// Nested lists and divisions are flattened in reading order, so the depth of a list is not
// compared. Other block types, such as tables, add nothing.
void collectBlocks(const QJsonArray& blocks, Collector& out)
{
    for (const QJsonValue& v : blocks) {
        const QJsonObject block = v.toObject();
        const QString type = block.value(QLatin1String("t")).toString();
        const QJsonValue content = block.value(QLatin1String("c"));
        if (type == QLatin1String("Para") || type == QLatin1String("Plain")) {
            collectInlines(content.toArray(), false, false, out);
            out.endParagraph();
        } else if (type == QLatin1String("Header")) {
            // A Header holds its level, its attributes and then the inlines.
            collectInlines(content.toArray().at(2).toArray(), false, false, out);
            out.endParagraph();
        } else if (type == QLatin1String("BulletList") || type == QLatin1String("OrderedList")) {
            // A BulletList is the array of items itself; an OrderedList puts its numbering
            // attributes first.
            const QJsonArray items =
                type == QLatin1String("BulletList") ? content.toArray() : content.toArray().at(1).toArray();
            // An item is again an array of blocks, so a list inside an item is reached by the same
            // recursion.
            for (const QJsonValue& item : items)
                collectBlocks(item.toArray(), out);
        } else if (type == QLatin1String("Div") || type == QLatin1String("BlockQuote")) {
            collectBlocks(type == QLatin1String("Div") ? content.toArray().at(1).toArray() : content.toArray(), out);
        }
    }
}

// JSON that does not parse gives an empty list, which the caller then sees as a different
// paragraph count.
std::vector<Paragraph> paragraphsOfPandoc(const QString& json)
{
    Collector out;
    collectBlocks(QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("blocks")).toArray(), out);
    return out.paragraphs();
}

std::vector<Paragraph> paragraphsOf(const QTextDocument& document)
{
    Collector out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An empty item gets no marker, as the marker alone would make it a paragraph with text.
        if (const QTextList* list = block.textList(); list && !block.text().trimmed().isEmpty()) {
            const auto style = list->format().style();
            const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                                style == QTextListFormat::ListSquare;
            // The blank after the marker stays pending in the Collector until the item's text
            // arrives, giving "· one". The marker counts as plain even where the text is bold.
            out.add((bullet ? QString(QChar(0x00B7)) : list->itemText(block)) + QLatin1Char(' '), false, false);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // pandoc turns \caps text into the capitals it shows (\scaps text stays as a SmallCaps node)
            const bool capitals = f.fontCapitalization() == QFont::AllUppercase;
            const QString text = it.fragment().text();
            // Upper-casing comes before add() because it can lengthen the text ("ß" becomes "SS"),
            // and styles needs an entry for each resulting character.
            out.add(capitals ? text.toUpper() : text, f.fontWeight() >= QFont::DemiBold, f.fontItalic());
        }
        out.endParagraph();
    }
    return out.paragraphs();
}

// Callers check first that pandoc is available. A failed ASSERT leaves this helper but not the
// calling test, so a loop over files carries on with the next one.
void expectPandocReadsTheSame(const QTextDocument& document, const std::string& what)
{
    SCOPED_TRACE(what);
    const QByteArray rtf = rtf::write(document);
    const QString json = corpus::pandocOf(rtf, {QStringLiteral("-t"), QStringLiteral("json")});
    ASSERT_FALSE(json.isEmpty()) << "pandoc read nothing";
    const std::vector<Paragraph> theirs = paragraphsOfPandoc(json);
    const std::vector<Paragraph> ours = paragraphsOf(document);
    // The sizes must match before the loop, which indexes theirs by the size of ours.
    ASSERT_EQ(theirs.size(), ours.size()) << rtf.left(3000).constData();
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(theirs[i].text.toStdString(), ours[i].text.toStdString()) << "paragraph " << i;
        EXPECT_EQ(theirs[i].styles.toStdString(), ours[i].styles.toStdString())
            << "paragraph " << i << ": " << ours[i].text.toStdString();
    }
}

QTextCharFormat run(bool bold, bool italic, const char* family = "Verdana", double points = 10)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(family)});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    return f;
}

TEST(RtfPandoc, ReadsWhatOurWriterWrote)
{
    if (!corpus::pandocAvailable())
        GTEST_SKIP() << "pandoc is not installed";
    QTextDocument document;
    QTextCursor c(&document);
    c.insertText(QStringLiteral("Plain, "), run(false, false));
    c.insertText(QStringLiteral("bold"), run(true, false));
    c.insertText(QStringLiteral(", "), run(false, false));
    c.insertText(QStringLiteral("italic"), run(false, true));
    c.insertText(QStringLiteral(" and "), run(false, false));
    c.insertText(QStringLiteral("both"), run(true, true));
    // Another font and size, which the comparison does not look at: the run still counts as plain.
    c.insertText(QStringLiteral(" in one line."), run(false, false, "Times New Roman", 14));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QString::fromUtf8("Escapes \\ { } and café € Ж ŉ “quotes” ½"), run(false, false));
    // A fresh block format ends the centring; insertBlock() without one would carry it over.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("first bullet "), run(false, false));
    c.insertText(QStringLiteral("bold"), run(true, false));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Turns the block that already holds the text into the first item.
    c.createList(bullets);
    // Without a format the new block copies the current one, its list included, and so becomes the
    // second item.
    c.insertBlock();
    c.insertText(QStringLiteral("second bullet"), run(false, true));
    // The empty format takes this block out of the list again.
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat red = run(false, false);
    red.setForeground(Qt::red);
    // The tab is compared as a single blank, and the colour not at all.
    c.insertText(QStringLiteral("red text\tafter a tab"), red);
    expectPandocReadsTheSame(document, "built document");
}

// A bullet one level in, between two outer ones: pandoc and our reader both see a bullet at that level
// (without a list of the list table, readers other than ours took the level for numbering).
TEST(RtfPandoc, ReadsNestedBulletsAsBulletsAtTheirLevel)
{
    QTextDocument document;
    QTextCursor c(&document);
    QTextListFormat outer, inner;
    outer.setStyle(QTextListFormat::ListDisc);
    outer.setIndent(1);
    inner.setStyle(QTextListFormat::ListDisc);
    inner.setIndent(2);
    c.insertText(QStringLiteral("outer"), run(false, false));
    c.createList(outer);
    c.insertBlock();
    c.insertText(QStringLiteral("inner"), run(false, false));
    // The block has inherited the outer list from insertBlock(); this moves it into a new list at
    // indent 2.
    c.createList(inner);
    c.insertBlock();
    c.insertText(QStringLiteral("outer again"), run(false, false));
    // Makes a third list rather than rejoining the first, so what is compared below is the indent,
    // not the identity of the list.
    c.createList(outer);
    const QByteArray rtf = rtf::write(document);

    QTextDocument back;
    ASSERT_TRUE(rtf::read(rtf, back));
    std::vector<std::pair<QString, int>> levels;
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
        // Has to stop the test, as the next lines use the list.
        ASSERT_TRUE(block.textList()) << block.text().toStdString();
        EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListDisc);
        levels.emplace_back(block.text(), block.textList()->format().indent());
    }
    EXPECT_EQ(levels,
              (std::vector<std::pair<QString, int>>{
                  {QStringLiteral("outer"), 1}, {QStringLiteral("inner"), 2}, {QStringLiteral("outer again"), 1}}));
    EXPECT_EQ(rtf::write(back), rtf);

    // Skipping only here lets the checks of our own reader and writer run without pandoc.
    if (!corpus::pandocAvailable())
        GTEST_SKIP() << "pandoc is not installed";
    QString native = corpus::pandocOf(rtf, {QStringLiteral("-t"), QStringLiteral("native")});
    // With all whitespace gone, the match below does not depend on how pandoc breaks and indents
    // its output.
    native.remove(QRegularExpression(QStringLiteral("\\s+")));
    EXPECT_FALSE(native.contains(QLatin1String("OrderedList"))) << native.toStdString();
    // The native format escapes characters by decimal number, so \183 is the bullet 0x00B7. The
    // inner BulletList must follow the outer paragraph inside the same item, which shows that it
    // is nested.
    EXPECT_TRUE(native.contains(QLatin1String("Str\"outer\"],BulletList[[Para[Str\"\\183\",Space,Str\"inner\"]]]")))
        << native.toStdString();
}

TEST(RtfPandoc, MisreadsSurrogatePairsThatWeReadBack)
{
    if (!corpus::pandocAvailable())
        GTEST_SKIP() << "pandoc is not installed";
    QTextDocument document;
    QTextCursor(&document).insertText(QString::fromUtf8("smile 😀 done"), run(false, false));
    const QByteArray rtf = rtf::write(document);
    const QString plain = corpus::pandocOf(rtf, {QStringLiteral("-t"), QStringLiteral("plain")});
    // One replacement character for each half of the pair. This holds pandoc to its misreading, so
    // a pandoc that reads pairs makes the test fail and calls attention to it.
    EXPECT_TRUE(plain.contains(QString::fromUtf8("\uFFFD\uFFFD")))
        << "pandoc now reads surrogate pairs: " << plain.toStdString();
    QTextDocument back;
    rtf::read(rtf, back);
    EXPECT_EQ(back.toPlainText(), QString::fromUtf8("smile 😀 done"));
}

TEST(RtfPandoc, ReadsOurRtfOfRealDocuments)
{
    if (!corpus::pandocAvailable())
        GTEST_SKIP() << "pandoc is not installed";
    for (const char* file : {"rtfjs_simple1.rtf", "rtfpipe_textedit_faces_mixed.rtf", "pandoc_formatting.rtf",
                             "rtfpipe_Issue53-riched20-list.rtf", "rtfjs_colors.rtf",
                             "rtfpipe_openoffice_special_char.rtf", "striprtf_line_break_textedit.rtf"}) {
        QTextDocument document;
        // A file that cannot be read ends the whole test, unlike a difference found by the helper.
        ASSERT_TRUE(rtf::read(corpus::read(QString::fromLatin1(file)), document)) << file;
        // pandoc gets what our writer makes of the document, not the corpus file itself, so both
        // sides start from what our reader understood.
        expectPandocReadsTheSame(document, file);
    }
}

} // namespace
