/*
 * Builds a QTextDocument from RTF: the scanner calls a sink, which tracks character and paragraph
 * state and writes through one cursor. Control words only change the state; text() compares it
 * with the state of the gathered run and flushes the run when they differ. Paragraph breaks wait
 * until more content arrives, so a paragraph's block format and list are settled when the next one
 * begins or in finish(). finish() must therefore follow the scan, as it writes the last run and
 * closes the edit block.
 */
#include "platform/rtf/rtfreader.h"

#include "platform/rtf/rtfscanner.h"
#include "platform/rtf/textformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <string>
#include <unordered_map>

namespace rtf {

namespace {

using detail::ListKind;
using detail::Word;

constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch at 96 pixels an inch

// Character properties in RTF's own units, with RTF's defaults (24 half-points is 12 pt). Also the
// key of the format cache, so equality has to cover each field; one left out would give text
// another state's format.
struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::int8_t vertical = 0; // 1 superscript, -1 subscript
    std::int8_t capitals = 0; // 1 all capitals, 2 small capitals (shown so, stored as typed)
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    int background = 0;

    bool operator==(const CharState& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike &&
               vertical == o.vertical && capitals == o.capitals && font == o.font && halfPoints == o.halfPoints &&
               color == o.color && background == o.background;
    }
    bool operator!=(const CharState& o) const { return !(*this == o); }
};

// Paragraph properties as last set by control words; they reach the document through
// blockFormatOf() and finishParagraph().
struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0, right = 0, first = 0; // twips
    ListKind list = ListKind::None;
    int level = 0;
};

struct FontEntry
{
    QString name;
    int charset = 0;
};

QTextListFormat::Style listStyleOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Decimal:
        return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Builds the document through one cursor at its end. Text is gathered into runs of one format; a
// paragraph break is made only when more content follows, so the last \par adds no empty paragraph.
class DocumentSink final
{
public:
    static constexpr bool wantsFormatting = true;

    // The edit block opened here is closed by finish(), so the edits form one block.
    explicit DocumentSink(QTextDocument& document) : m_cursor(&document) { m_cursor.beginEditBlock(); }

    void text(char16_t unit)
    {
        // The break comes first: it ends the previous paragraph and still needs the old run state
        // to decide whether it can join the run.
        if (m_pendingBreak)
            breakParagraph();
        // Comparing states instead of flushing on each control word keeps a run whole when a
        // property is switched on and back off with no text between.
        if (m_state.c != m_runState || !m_runValid) {
            flushRun();
            m_runState = m_state.c;
            m_runFormat = cachedCharFormatOf(m_runState);
            m_runValid = true;
        }
        m_run.push_back(unit);
    }

    void paragraph()
    {
        if (m_pendingBreak)
            breakParagraph();
        // Captured now, because the properties in force at the \par belong to the paragraph it
        // ends, and later words may change m_state.p before the break is made.
        m_pendingPara = m_state.p;
        m_pendingBreak = true;
    }

    // U+2028 breaks the line inside the same block, so the paragraph's format and list item carry
    // on.
    void lineBreak() { text(u'\u2028'); }

    // Saves character and paragraph state together, so a group's changes to either end with it.
    void groupOpen() { m_stack.push_back(m_state); }
    void groupClose()
    {
        if (!m_stack.empty()) {
            m_state = m_stack.back();
            m_stack.pop_back();
        }
    }

    void word(Word word, bool hasParam, int param)
    {
        CharState& c = m_state.c;
        ParaState& p = m_state.p;
        // A toggle word without a number, or with one other than 0, switches on: \b and \b1 set
        // bold, \b0 clears it.
        const bool on = !hasParam || param != 0;
        switch (word) {
        case Word::Deff:
            m_defaultFont = param;
            // Fills in the default only while no font is chosen, so an earlier \f stays in force.
            if (c.font < 0)
                c.font = param;
            break;
        case Word::Plain:
            // Size, colours and the rest return to the defaults; the font returns to the one \deff
            // named, or to -1 if there was none.
            c = CharState{};
            c.font = m_defaultFont;
            break;
        case Word::F:
            c.font = param;
            break;
        case Word::B:
            c.bold = on;
            break;
        case Word::I:
            c.italic = on;
            break;
        case Word::Ul:
            c.underline = on;
            break;
        case Word::Ulnone:
            c.underline = false;
            break;
        case Word::Strike:
            c.strike = on;
            break;
        case Word::Super:
            c.vertical = on ? 1 : 0;
            break;
        case Word::Sub:
            c.vertical = on ? -1 : 0;
            break;
        case Word::Nosupersub:
            c.vertical = 0;
            break;
        case Word::Caps:
            c.capitals = on ? 1 : 0;
            break;
        case Word::Scaps:
            c.capitals = on ? 2 : 0;
            break;
        case Word::Fs:
            // A missing, zero, negative or huge size leaves the current one; the upper limit of
            // 3276 half-points is 1638 pt.
            if (hasParam && param > 0 && param <= 3276)
                c.halfPoints = param;
            break;
        case Word::Cf:
            c.color = param;
            break;
        case Word::Cb:
        case Word::Highlight:
            c.background = param;
            break;
        case Word::Pard:
            // Clears the list kind and level as well, so the paragraph leaves its list unless
            // numbering() is called again.
            p = ParaState{};
            break;
        case Word::Ql:
            p.alignment = Qt::AlignLeft;
            break;
        case Word::Qc:
            p.alignment = Qt::AlignHCenter;
            break;
        case Word::Qr:
            p.alignment = Qt::AlignRight;
            break;
        case Word::Qj:
            p.alignment = Qt::AlignJustify;
            break;
        case Word::Li:
            p.left = param;
            break;
        case Word::Ri:
            p.right = param;
            break;
        case Word::Fi:
            p.first = param;
            break;
        case Word::Ilvl:
            // Kept within 0 to 8: \ilvl12 gives 8 and \ilvl-1 gives 0.
            p.level = param < 0 ? 0 : (param > 8 ? 8 : param);
            break;
        default:
            break;
        }
    }

    void font(int number, const QString& name, int charset)
    {
        m_fonts[number] = FontEntry{name, charset};
        // Cached formats contain font names and charsets, so a new table entry makes them stale;
        // colorTable() clears them for the same reason.
        m_formatCache.clear();
    }
    void colorTable(const std::vector<QColor>& colors)
    {
        m_colors = colors;
        m_formatCache.clear();
    }
    // For a \pn group the scanner calls this after groupClose(), so the kind lands in the
    // surrounding paragraph's state and is not lost with the group.
    void numbering(ListKind kind) { m_state.p.list = kind; }

    void finish()
    {
        flushRun();
        // After a final \par the properties captured there apply; text that ends without one takes
        // the current properties.
        finishParagraph(m_pendingBreak ? m_pendingPara : m_state.p);
        m_cursor.endEditBlock();
    }

private:
    struct Format
    {
        CharState c;
        ParaState p;
    };

    QColor colorAt(int index) const
    {
        // Index 0 and indexes outside the table give an invalid colour, which charFormatOf()
        // leaves unset so the default shows.
        return index > 0 && index < static_cast<int>(m_colors.size()) ? m_colors[static_cast<size_t>(index)] : QColor();
    }

    // Documents switch between few formats many times: each is built once.
    const QTextCharFormat& cachedCharFormatOf(const CharState& c)
    {
        // The returned reference lasts only until the cache next changes, so text() copies it. A
        // linear search will do, as the cache holds at most 64 entries and drops the oldest first.
        for (auto& [state, format] : m_formatCache)
            if (state == c)
                return format;
        if (m_formatCache.size() >= 64)
            m_formatCache.erase(m_formatCache.begin());
        m_formatCache.emplace_back(c, charFormatOf(c));
        return m_formatCache.back().second;
    }

    // A font number missing from the table sets neither family nor charset.
    QTextCharFormat charFormatOf(const CharState& c) const
    {
        QTextCharFormat f;
        const auto font = m_fonts.find(c.font);
        if (font != m_fonts.end()) {
            if (!font->second.name.isEmpty())
                setFontFamily(f, font->second.name);
            if (font->second.charset >= 0)
                f.setProperty(kCharsetProperty, font->second.charset);
        }
        f.setFontPointSize(c.halfPoints / 2.0);
        // all four explicit, so that the editor's default font (the note's font) leaves RTF text as it is
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        if (c.vertical != 0)
            f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
        if (c.capitals != 0)
            f.setFontCapitalization(c.capitals == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        const QColor fg = colorAt(c.color);
        if (fg.isValid())
            f.setForeground(fg);
        const QColor bg = colorAt(c.background);
        if (bg.isValid())
            f.setBackground(bg);
        return f;
    }

    // The run may contain U+2029 separators from breakParagraph(); insertText() turns them into
    // new blocks.
    void flushRun()
    {
        if (m_run.empty())
            return;
        m_cursor.insertText(QString(reinterpret_cast<const QChar*>(m_run.data()), static_cast<qsizetype>(m_run.size())),
                            m_runFormat);
        m_run.clear();
    }

    void breakParagraph()
    {
        m_pendingBreak = false;
        // Most paragraphs are plain ones in the format of the text before them: they go into the run as
        // paragraph separators, and the cursor makes their blocks as it inserts the run.
        const bool plainBreak = m_runValid && m_state.c == m_runState && m_pendingPara.list == ListKind::None &&
                                m_state.p.list == ListKind::None &&
                                sameBlockFormat(m_pendingPara, m_blockStartedWith) &&
                                sameBlockFormat(m_state.p, m_blockStartedWith);
        if (plainBreak) {
            m_run.push_back(u'\u2029');
            // A plain paragraph ends the list, so a later item of the same kind starts a new one.
            m_list = nullptr;
            return;
        }
        // The order matters: the old paragraph's text, format and list must be done while the
        // cursor is still in its block.
        flushRun();
        finishParagraph(m_pendingPara);
        // the new block starts with the properties in force now, which usually are its final ones
        m_cursor.insertBlock(blockFormatOf(m_state.p), m_runValid ? m_runFormat : charFormatOf(m_state.c));
        m_blockStartedWith = m_state.p;
    }

    // List paragraphs ignore left and first-line indents, since the list's own level indents them.
    // Otherwise \li720 becomes a margin of 48 pixels and \fi-360 an indent of -24.
    static QTextBlockFormat blockFormatOf(const ParaState& p)
    {
        QTextBlockFormat block;
        if (p.alignment != Qt::AlignLeft)
            block.setAlignment(p.alignment);
        if (p.list == ListKind::None) {
            if (p.left != 0)
                block.setLeftMargin(p.left / kTwipsPerPixel);
            if (p.first != 0)
                block.setTextIndent(p.first / kTwipsPerPixel);
        }
        if (p.right != 0)
            block.setRightMargin(p.right / kTwipsPerPixel);
        return block;
    }

    // Compares just what blockFormatOf() uses. List kind and level are left out because
    // finishParagraph() handles them through the list itself; a new property in blockFormatOf()
    // needs a test here too.
    static bool sameBlockFormat(const ParaState& a, const ParaState& b)
    {
        const bool aList = a.list != ListKind::None;
        const bool bList = b.list != ListKind::None;
        return a.alignment == b.alignment && a.right == b.right && aList == bList &&
               (aList || (a.left == b.left && a.first == b.first));
    }

    void finishParagraph(const ParaState& p)
    {
        // Comes before the list steps, because setBlockFormat() replaces the whole format, list
        // membership included.
        if (!sameBlockFormat(p, m_blockStartedWith))
            m_cursor.setBlockFormat(blockFormatOf(p));
        if (p.list == ListKind::None) {
            m_list = nullptr;
            return;
        }
        // Only a directly following item of the same kind and level joins the list; items at
        // levels 0, 1, 0 make three lists.
        if (m_list && m_listKind == p.list && m_listLevel == p.level) {
            m_list->add(m_cursor.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(listStyleOf(p.list));
        // Qt counts list indents from 1 and RTF levels from 0.
        format.setIndent(p.level + 1);
        m_list = m_cursor.createList(format);
        m_listKind = p.list;
        m_listLevel = p.level;
    }

    QTextCursor m_cursor;
    Format m_state;
    std::vector<Format> m_stack;
    std::unordered_map<int, FontEntry> m_fonts;
    std::vector<QColor> m_colors;
    int m_defaultFont = -1;

    std::vector<std::pair<CharState, QTextCharFormat>> m_formatCache;
    std::u16string m_run;
    QTextCharFormat m_runFormat;
    CharState m_runState;
    // False until the first text; until then m_runState and m_runFormat describe no run.
    bool m_runValid = false;

    bool m_pendingBreak = false;
    ParaState m_pendingPara;
    ParaState m_blockStartedWith; // what the current block was created with

    // Owned by the document; null when the next list item has to start a new list.
    QTextList* m_list = nullptr;
    ListKind m_listKind = ListKind::None;
    int m_listLevel = 0;
};

} // namespace

bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    // A UTF-8 byte order mark may precede the blanks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

bool read(QByteArrayView bytes, QTextDocument& document)
{
    if (!looksLikeRtf(bytes))
        return false;
    const bool undo = document.isUndoRedoEnabled();
    // Off during the import so that no undo steps are recorded; the caller's setting is restored
    // after the sink is gone.
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        DocumentSink sink(document);
        detail::Scanner<DocumentSink> scanner(sink);
        scanner.run(bytes);
        sink.finish();
    }
    document.setUndoRedoEnabled(undo);
    return true;
}

} // namespace rtf
