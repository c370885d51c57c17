// The real-world RTF corpus: every file loads, the document and the streaming plain text agree, and
// the text is what pandoc extracts (pandoc -f rtf -t plain --wrap=none).
//
// How the two texts are compared (normalised()):
// - whitespace: every run of blanks, tabs, line and paragraph breaks and no-break spaces is one blank,
//   none at either end. pandoc separates paragraphs by blank lines, pads table cells and wraps list
//   items; we give one '\n' per paragraph, '\t' per table cell and no padding.
// - case is folded: pandoc upper-cases \caps and \scaps text, the rich edit keeps the letters as stored
//   and only shows them in capitals.
// - what pandoc's plain writer adds is taken out of its side: table rules and grid bars, list markers at
//   the start of a line (we leave the \pntext and \listtext number texts out, as the rich edit does,
//   while pandoc writes its own or those texts), "~~" around strike-out, "^(...)" and "_(...)" around
//   super- and subscript, "[image]" for pictures, footnote references "[n]" and the footnotes it
//   appends at the end (the rich edit leaves footnotes out).
// - a table pandoc lays out with multi-line cells reads row by row of its grid, so for such a file the
//   words are compared as a multiset.
// Where pandoc itself is wrong the test says so and checks the text we expect instead; where the fault
// is only that pandoc read another code page as Windows-1252 and the file uses that one code page
// throughout, pandoc's text is turned back into the bytes it misread, decoded right, and must be ours.

#include "corpus.h"
#include "documentdump.h"
#include "platform/core/codepage.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

enum class Oracle
{
    Pandoc,      // normalised texts are equal
    PandocWords, // equal as multisets of words (grid table with multi-line cells)
    PandocWrong, // pandoc's text is wrong; ours must hold the expected pieces
    PandocFails, // pandoc gives no text at all (runs out of memory); ours must hold the pieces
};

struct Expectation
{
    Oracle oracle;
    const char* why;
    QStringList mustContain; // in our text, as it stands
    // pandoc read the bytes as Windows-1252: turned back into bytes and decoded in this code page, its
    // text must be ours (where the whole file is in that one code page)
    const char* recodeAs = nullptr;
};

const std::map<QString, Expectation>& expectations()
{
    static const std::map<QString, Expectation> table = {
        {QStringLiteral("striprtf_pages_table.rtf"),
         {Oracle::PandocWords, "pandoc's grid puts the paragraphs before the table into its first cell", {}}},
        {QStringLiteral("pandoc_table_nested.rtf"),
         {Oracle::PandocWrong,
          "pandoc drops the cells of nested tables",
          {QStringLiteral("Deep A\tDeep B"), QStringLiteral("Deep C\tDeep D"), QStringLiteral("Outside table")}}},
        {QStringLiteral("striprtf_nested_table.rtf"),
         {Oracle::PandocWrong,
          "pandoc drops the cells of nested tables",
          {QStringLiteral("Gesamt Calcium-Score"), QStringLiteral("LAD/RIVA\tkeine Stenose")}}},
        {QStringLiteral("striprtf_calcium_score-lo6.rtf"),
         {Oracle::PandocWrong,
          "pandoc drops the cells of nested tables",
          {QStringLiteral("Coronararterie\tCalcium-Score"), QStringLiteral("RCA\t 0"),
           QStringLiteral("Gesamt Calcium-Score\t 0")}}},
        {QStringLiteral("rtfjs_superscript-subscript.rtf"),
         {Oracle::PandocWrong,
          "pandoc nests the subscript inside the superscript and drops the blank after it",
          {QStringLiteral("Normalsupersub and normal once again.")}}},
        {QStringLiteral("rtfpipe_Issue23-table-link.rtf"),
         {Oracle::PandocWrong,
          "pandoc skips one character too many after \\uN? (the digits after 年 and the colons)",
          {QStringLiteral("2018年9月12日 11时45分25秒"), QStringLiteral("就诊时间:")}}},
        {QStringLiteral("striprtf_hyperlinks.rtf"),
         {Oracle::PandocWrong,
          "pandoc drops field results that stand in a group of their own",
          {QStringLiteral("Wikipedia"), QStringLiteral("Search")}}},
        {QStringLiteral("rtfpipe_japanese.rtf"),
         {Oracle::PandocWrong,
          "pandoc drops the hyperlink field results of the menu",
          {QStringLiteral("ホーム"), QStringLiteral("よくある質問 (FAQ)")}}},
        {QStringLiteral("striprtf_ansicpg1250.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads \\ansicpg1250 as Windows-1252",
          {QStringLiteral("Proszę o zapoznanie się z poniższą klauzulą informacyjną.")},
          "windows-1250"}},
        {QStringLiteral("striprtf_issue_29_good-640k.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads \\ansicpg1251 as Windows-1252 (and writes the table as [table])",
          {QStringLiteral("Таблиця розподілу номерного ресурсу"), QStringLiteral("Кіровоградська область")}}},
        {QStringLiteral("rtfjs_infer-double-width.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads the Shift-JIS bytes of a \\fcharset128 font as Windows-1252",
          {QStringLiteral("要やフぎば要立クモフ刑香カルオ洋8宮")}}},
        {QStringLiteral("rtfjs_japanese-dbcs.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads the Shift-JIS bytes of \\ansicpg932 as Windows-1252",
          {QStringLiteral("（全角ひらがな）"), QStringLiteral("（全角カタカナ）"),
           QStringLiteral("“Developing International Software”")}}},
        {QStringLiteral("rtfpipe_ParserTest_4-msftedit-sjis.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads the Shift-JIS bytes of a \\fcharset128 font as Windows-1252",
          {QStringLiteral("バージョンアップ注文書（銀行振込）")},
          "windows-932"}},
        {QStringLiteral("rtfpipe_ParserTest_6-textedit.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads the Mac Japanese bytes of a \\fcharset78 font as Mac Roman",
          {QStringLiteral("SuperCollider 3 シンセサーバー構造"), QStringLiteral("copyright © 2002 James McCartney")}}},
        {QStringLiteral("rtfpipe_ParserTest_8-msftedit-list.rtf"),
         {Oracle::PandocWrong,
          "pandoc reads the GBK bytes of a \\fcharset134 font as Windows-1252",
          {QStringLiteral("FlashFXP v3.1.5 build 1054 Beta"),
           QStringLiteral("实验功能 - 队列窗鼠标右键菜单 > 展开文件夹")}}},
        {QStringLiteral("rtfpipe_Issue39-pict.rtf"),
         {Oracle::PandocFails,
          "pandoc runs out of memory on this file",
          {QStringLiteral("M. Mažvydo g. 49A‑12\n72295 Tauragė"), QStringLiteral("Medium chassis height"),
           QStringLiteral("Aplinkos temperatūra ‑ ne žemesnė, kaip ‑25C")}}},
    };
    return table;
}

const Expectation kPandocEqual{Oracle::Pandoc, "", {}};

const Expectation& expectationOf(const QString& file)
{
    const auto it = expectations().find(file);
    return it == expectations().end() ? kPandocEqual : it->second;
}

// pandoc's plain-writer decoration, taken out of its side only.
QString withoutPandocMarkup(QString text)
{
    static const QRegularExpression footnoteBody(QStringLiteral("^\\[\\d+\\] .*$"),
                                                 QRegularExpression::MultilineOption);
    static const QRegularExpression footnoteRef(QStringLiteral("\\[\\d+\\]"));
    text.remove(footnoteBody);
    text.remove(footnoteRef);
    text.remove(QStringLiteral("[image]"));
    text.remove(QStringLiteral("~~"));
    // "^(" and "_(" up to their own closing parenthesis, nested or not
    QString out;
    out.reserve(text.size());
    std::vector<bool> opened; // true: a super- or subscript parenthesis
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == QLatin1Char('^') || c == QLatin1Char('_')) && i + 1 < text.size() &&
            text.at(i + 1) == QLatin1Char('(')) {
            opened.push_back(true);
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            opened.push_back(false);
        } else if (c == QLatin1Char(')') && !opened.empty()) {
            const bool markup = opened.back();
            opened.pop_back();
            if (markup)
                continue;
        }
        out.append(c);
    }
    return out;
}

// pandoc's text as the bytes it misread, decoded in the right code page.
QString recoded(const QString& misread, const char* codec)
{
    QByteArray bytes;
    for (QChar c : misread) {
        unsigned char b = '?';
        cp1252::fromChar(c.unicode(), b);
        bytes += static_cast<char>(b);
    }
    QStringDecoder decoder(codec);
    return decoder(bytes);
}

// Applied to both sides alike.
QString normalised(const QString& text)
{
    static const QRegularExpression ruleLine(QStringLiteral("^\\s*(?:-{2,}[\\s-]*|\\+[-=:+]+\\+)\\s*$"));
    static const QRegularExpression listMarker(
        QStringLiteral("^\\s*(?:[·•◦▪\\-*+]|\\(?(?:\\d+|[a-zA-Z]|[ivxlcdmIVXLCDM]+)[.)])\\s+"));
    static const QRegularExpression bar(QStringLiteral("(?<!\\S)\\|(?!\\S)"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (ruleLine.match(line).hasMatch())
            continue;
        line.remove(listMarker);
        line.replace(bar, QStringLiteral(" "));
        lines << line;
    }
    QString joined = lines.join(QLatin1Char(' '));
    QString out;
    out.reserve(joined.size());
    bool space = false;
    for (QChar c : joined) {
        if (c.isSpace() || c == QChar::Nbsp || c == QChar::LineSeparator) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty())
            out.append(QLatin1Char(' '));
        space = false;
        out.append(c);
    }
    return out.toCaseFolded();
}

QStringList sortedWords(const QString& normalisedText)
{
    QStringList words = normalisedText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// Where two texts part, for the failure message.
std::string firstDifference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 40);
    return "at " + std::to_string(i) + "\n  pandoc: ..." + a.mid(from, 120).toStdString() + "\n  ours:   ..." +
           b.mid(from, 120).toStdString();
}

class RtfCorpus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_files = corpus::files();
        if (corpus::pandocAvailable()) {
            QStringList asked;
            for (const QString& f : s_files)
                if (expectationOf(f).oracle != Oracle::PandocFails)
                    asked << f;
            s_pandoc = corpus::runPandoc(
                asked, {QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none")});
        }
    }

    static QStringList s_files;
    static std::map<QString, QString> s_pandoc;
};

QStringList RtfCorpus::s_files;
std::map<QString, QString> RtfCorpus::s_pandoc;

TEST_F(RtfCorpus, HasItsFiles)
{
    ASSERT_GE(s_files.size(), 40) << "corpus folder: " << corpus::folder().toStdString();
    EXPECT_TRUE(s_files.contains(QStringLiteral("large/richedit_1m.rtf")));
    EXPECT_TRUE(s_files.contains(QStringLiteral("large/kjv_1m.rtf")));
}

TEST_F(RtfCorpus, EveryFileLoadsAndTheDocumentAgreesWithThePlainText)
{
    for (const QString& file : s_files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = corpus::read(file);
        QTextDocument document;
        const bool isRtf = rtf::read(bytes, document);
        EXPECT_EQ(isRtf, !bytes.isEmpty()) << "every corpus file but the empty one is RTF";
        const QString plain = rtf::plainText(bytes);
        if (isRtf) {
            EXPECT_EQ(documentText(document), plain);
        }
        EXPECT_FALSE(plain.contains(QChar::ReplacementCharacter)) << "every byte decodes";
    }
}

TEST_F(RtfCorpus, OurRtfOfEveryFileKeepsItsTextAndIsStable)
{
    for (const QString& file : s_files) {
        SCOPED_TRACE(file.toStdString());
        QTextDocument document;
        rtf::read(corpus::read(file), document);
        const QByteArray written = rtf::write(document);
        QTextDocument back;
        ASSERT_TRUE(rtf::read(written, back));
        EXPECT_TRUE(documentText(back) == documentText(document));
        EXPECT_TRUE(dumpDocument(back) == dumpDocument(document));
        EXPECT_TRUE(rtf::write(back) == written);
    }
}

TEST_F(RtfCorpus, PlainTextIsWhatPandocExtracts)
{
    if (!corpus::pandocAvailable())
        GTEST_SKIP() << "pandoc is not installed";
    for (const QString& file : s_files) {
        SCOPED_TRACE(file.toStdString());
        const Expectation& expected = expectationOf(file);
        const QString ours = rtf::plainText(corpus::read(file));
        for (const QString& piece : expected.mustContain)
            EXPECT_TRUE(ours.contains(piece)) << "expected: " << piece.toStdString();

        if (expected.oracle == Oracle::PandocFails) {
            EXPECT_FALSE(ours.isEmpty());
            continue;
        }
        const auto it = s_pandoc.find(file);
        ASSERT_TRUE(it != s_pandoc.end() && !it->second.isNull()) << "pandoc failed";
        const QString theirs = normalised(withoutPandocMarkup(it->second));
        const QString mine = normalised(ours);
        switch (expected.oracle) {
        case Oracle::Pandoc:
            EXPECT_TRUE(theirs == mine) << firstDifference(theirs, mine);
            break;
        case Oracle::PandocWords:
            EXPECT_EQ(sortedWords(theirs), sortedWords(mine));
            break;
        case Oracle::PandocWrong:
            EXPECT_NE(theirs, mine) << "pandoc now agrees: " << expected.why
                                    << " no longer holds; compare with it again";
            if (expected.recodeAs) {
                const QString mended = normalised(withoutPandocMarkup(recoded(it->second, expected.recodeAs)));
                EXPECT_TRUE(mended == mine) << firstDifference(mended, mine);
            }
            break;
        case Oracle::PandocFails:
            break;
        }
    }
}

} // namespace
