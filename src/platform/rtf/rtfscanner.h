#pragma once
// The RTF interpreter shared by rtf::read and rtf::plainText: tokenises the bytes, keeps the group
// stack (destination, \uc, hidden text, font and so code page), reads the font, colour, style and list
// tables, decodes \'hh, raw 8-bit bytes and \uN, skips what is not text, and hands the rest to a
// sink. A sink supplies:
//   void text(char16_t unit)             one UTF-16 unit of visible text
//   void paragraph()                     \par, \row, \sect, \page
//   void lineBreak()                     \line
//   void groupOpen(); void groupClose(); formatting scope
//   void word(Word, bool hasParam, int param)  formatting control words of text (and style replays)
//   void font(int number, const QString& name, int charset)
//   void colorTable(const std::vector<QColor>& colors)   index 0 is the first entry (often "auto")
//   void numbering(ListKind kind)        the current paragraph's bullet or number kind
//   static constexpr bool wantsFormatting (false: the scanner keeps no tables for words it can skip)
// Every byte is looked at a bounded number of times; the group stack is bounded by kMaxDepth.

#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf::detail {

enum class Word : std::uint8_t
{
    Unknown,
    // destinations handled specially
    Fonttbl,
    Colortbl,
    Stylesheet,
    Listtable,
    Listoverridetable,
    Pn,
    Upr,
    Ud,
    Object,
    Result,
    Fldrslt,
    SkipDestination,
    // text and symbols
    Par,
    Line,
    Tab,
    Cell,
    Row,
    NestCell,
    NestRow,
    Sect,
    Page,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Emdash,
    Endash,
    Emspace,
    Enspace,
    Qmspace,
    Zwj,
    Zwnj,
    Ltrmark,
    Rtlmark,
    // decoding
    U,
    Uc,
    Bin,
    Ansicpg,
    Ansi,
    Mac,
    Pc,
    Pca,
    Deff,
    F,
    Fcharset,
    Cpg,
    V,
    // character formatting
    Plain,
    B,
    I,
    Ul,
    Ulnone,
    Strike,
    Super,
    Sub,
    Nosupersub,
    Caps,
    Scaps,
    Fs,
    Cf,
    Cb,
    Highlight,
    // paragraph formatting
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    S,
    Cs,
    Ls,
    Ilvl,
    Intbl,
    // tables of colours, lists and paragraph numbering
    Red,
    Green,
    Blue,
    List,
    Listid,
    Levelnfc,
    Pnlvlblt,
    Pnlvlbody,
    Pnlvlcont,
    Pnlvl,
    Pndec,
    Pnucltr,
    Pnlcltr,
    Pnucrm,
    Pnlcrm,
};

Word lookupWord(std::string_view name);

enum class ListKind : std::uint8_t
{
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

// Maps bytes of one Windows code page to UTF-16.
class CodePage
{
public:
    static std::shared_ptr<const CodePage> get(int number);
    static int ofCharset(int charset); // 0 when the charset names no code page of its own

    int number() const { return m_number; }
    bool isDbcs() const { return m_dbcs; }
    bool isLeadByte(unsigned char b) const
    {
        return m_dbcs && b >= 0x81 && b <= m_leadMax && !(m_japanese && b >= 0xA0 && b <= 0xDF);
    }
    char16_t single(unsigned char b) const { return m_single[b]; }
    // A DBCS lead and trail byte as one or two UTF-16 units in out; U+FFFD when they do not decode.
    // Decoded pairs are remembered, so a page of Japanese costs one converter call per distinct
    // character; safe to call from several threads.
    int pair(unsigned char lead, unsigned char trail, char16_t out[2]) const;

private:
    int m_number = 1252;
    bool m_dbcs = false;
    bool m_japanese = false;
    unsigned char m_leadMax = 0;
    char16_t m_single[256] = {};
    QByteArray m_codecName;
    // 0: not decoded yet; kSlowPair: decodes to other than one unit
    static constexpr char16_t kSlowPair = 0xFFFF;
    std::unique_ptr<std::atomic<char16_t>[]> m_pairs;
};

constexpr int kMaxDepth = 256;
constexpr int kMaxStyleWords = 48;

enum class Dest : std::uint8_t
{
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    ListTable,
    ListOverrideTable,
    Pn,
    Object, // skipped, but its \result is text
    Upr     // skipped, but its \*\ud is text
};

struct StyleWord
{
    Word word;
    bool hasParam;
    int param;
};

class ScannerBase
{
protected:
    struct State
    {
        Dest dest = Dest::Text;
        std::uint8_t uc = 1;
        bool hidden = false;
        bool ownsDest = false; // this group opened its destination (its close ends a table entry etc.)
        int font = -1;
    };
    struct FontInfo
    {
        int charset = 0;
        int codePage = 0;
    };

    ScannerBase() = default;
    // The code page of text in the given font; cached, since it is asked for every byte.
    const CodePage* codePageFor(int font)
    {
        if (font != m_cachedFont || m_fontsVersion != m_cachedVersion || !m_cachedPage) {
            m_cachedPage = lookUpCodePage(font);
            m_cachedFont = font;
            m_cachedVersion = m_fontsVersion;
        }
        return m_cachedPage;
    }
    const CodePage* lookUpCodePage(int font);
    const CodePage* codePageNumbered(int number);
    // The code page of the font table entry being read; 0 for the document's.
    int entryCodePage() const
    {
        return m_entryCodePage > 0 ? m_entryCodePage : m_entryCharset < 0 ? 0 : CodePage::ofCharset(m_entryCharset);
    }

    State m_state;
    std::vector<State> m_stack;
    int m_overflow = 0;  // groups opened beyond kMaxDepth, read as skipped
    int m_skipUnits = 0; // characters still to skip after \uN
    int m_lead = -1;     // pending DBCS lead byte
    bool m_ignorableNext = false;
    bool m_started = false;
    bool m_done = false;
    int m_docCodePage = 1252;
    int m_defaultFont = -1;
    std::unordered_map<int, FontInfo> m_fonts;
    std::vector<std::pair<int, std::shared_ptr<const CodePage>>> m_pages;
    int m_fontsVersion = 0; // bumped when the fonts or the document's code page change
    int m_cachedFont = -2;
    int m_cachedVersion = -1;
    const CodePage* m_cachedPage = nullptr;
    // font table entry being read
    int m_entryFont = -1;
    int m_entryCharset = -1; // -1: the entry names none
    int m_entryCodePage = 0;
    QString m_entryName;
    // colour table
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    // styles
    std::unordered_map<int, std::vector<StyleWord>> m_paraStyles, m_charStyles;
    std::vector<StyleWord> m_entryWords;
    int m_entryStyle = -1;
    bool m_entryIsChar = false;
    // lists
    std::unordered_map<int, ListKind> m_listKinds;     // \listid -> kind of its first level
    std::unordered_map<int, ListKind> m_overrideKinds; // \ls -> kind
    ListKind m_currentListKind = ListKind::None;
    bool m_currentListHasLevel = false;
    int m_overrideListId = 0;
    ListKind m_pnKind = ListKind::None;
};

template <class Sink> class Scanner final : private ScannerBase
{
public:
    explicit Scanner(Sink& sink) : m_sink(sink) {}

    void run(QByteArrayView input)
    {
        const char* p = input.data();
        const char* const end = p + input.size();
        while (p < end && *p != '{')
            ++p;
        while (p < end && !m_done) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '{') {
                ++p;
                openGroup();
            } else if (c == '}') {
                ++p;
                closeGroup();
            } else if (c == '\\') {
                p = controlSequence(p + 1, end);
            } else if (c == '\r' || c == '\n') {
                ++p;
            } else if (m_overflow > 0 || m_state.dest == Dest::Skip || m_state.dest == Dest::Object) {
                // fast-forward through skipped text (picture data and the like)
                ++p;
                while (p < end && *p != '{' && *p != '}' && *p != '\\')
                    ++p;
            } else if (c >= 0x20 && c < 0x80 && m_skipUnits == 0 && m_lead < 0 && inText()) {
                // plain ASCII text reads the same in every code page
                m_sink.text(c);
                ++p;
                while (p < end && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 &&
                       *p != '{' && *p != '}' && *p != '\\') {
                    m_sink.text(static_cast<char16_t>(*p));
                    ++p;
                }
            } else {
                ++p;
                if (c == '\t')
                    symbol(u'\t');
                else
                    textByte(c);
            }
        }
        endOfInput();
    }

private:
    bool inText() const { return m_overflow == 0 && m_state.dest == Dest::Text && !m_state.hidden; }

    void flushLead()
    {
        if (m_lead >= 0) {
            m_lead = -1;
            emitUnit(u'\uFFFD');
        }
    }

    void openGroup()
    {
        m_skipUnits = 0;
        flushLead();
        if (!m_started) {
            m_started = true; // the document group itself
            m_state = State{};
            return;
        }
        if (m_overflow > 0 || static_cast<int>(m_stack.size()) >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
        m_state.ownsDest = false;
        m_ignorableNext = false;
        m_sink.groupOpen();
    }

    void closeGroup()
    {
        m_skipUnits = 0;
        flushLead();
        m_ignorableNext = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty()) {
            m_done = true; // the document group closed: what follows is not part of it
            return;
        }
        const State closing = m_state;
        m_state = m_stack.back();
        m_stack.pop_back();
        m_sink.groupClose();
        switch (closing.dest) {
        case Dest::FontTable:
            commitFontEntry();
            break;
        case Dest::ColorTable:
            if (closing.ownsDest)
                m_sink.colorTable(m_colors);
            break;
        case Dest::StyleSheet:
            commitStyleEntry();
            break;
        case Dest::Pn:
            if (closing.ownsDest)
                m_sink.numbering(m_pnKind);
            break;
        default:
            break;
        }
    }

    void endOfInput()
    {
        flushLead();
        while (!m_stack.empty() && m_overflow == 0) {
            m_state = m_stack.back();
            m_stack.pop_back();
            m_sink.groupClose();
        }
    }

    void emitUnit(char16_t unit)
    {
        if (inText()) {
            m_sink.text(unit);
        } else if (m_overflow == 0 && m_state.dest == Dest::FontTable) {
            if (unit == u';')
                commitFontEntry();
            else if (m_entryFont >= 0)
                m_entryName.append(QChar(unit));
        } else if (m_overflow == 0 && m_state.dest == Dest::ColorTable && unit == u';') {
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        } else if (m_overflow == 0 && m_state.dest == Dest::StyleSheet && unit == u';') {
            commitStyleEntry();
        }
    }

    void symbol(char16_t unit)
    {
        if (m_skipUnits > 0) {
            --m_skipUnits;
            return;
        }
        flushLead();
        emitUnit(unit);
    }

    void textByte(unsigned char b)
    {
        if (m_skipUnits > 0) {
            --m_skipUnits;
            return;
        }
        // A font's name is in that font's own code page, whatever font the text around the table is in.
        const CodePage* page = m_overflow == 0 && m_state.dest == Dest::FontTable && m_entryFont >= 0
                                   ? codePageNumbered(entryCodePage())
                                   : codePageFor(m_state.font);
        if (m_lead >= 0) {
            char16_t units[2];
            const int n = page->pair(static_cast<unsigned char>(m_lead), b, units);
            m_lead = -1;
            for (int i = 0; i < n; ++i)
                emitUnit(units[i]);
            return;
        }
        if (b < 0x20) {
            if (b == '\t')
                emitUnit(u'\t');
            return; // NUL and the other control bytes are no text
        }
        if (b >= 0x80 && page->isLeadByte(b)) {
            m_lead = b;
            return;
        }
        emitUnit(page->single(b));
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // p points after the backslash; returns the position after the control sequence.
    const char* controlSequence(const char* p, const char* end)
    {
        if (p >= end)
            return p;
        const char c = *p;
        if (!isLetter(c)) {
            ++p;
            controlSymbol(c, p, end);
            return p;
        }
        const char* nameStart = p;
        while (p < end && isLetter(*p))
            ++p;
        std::string_view name(nameStart, static_cast<size_t>(std::min<std::ptrdiff_t>(p - nameStart, 32)));
        bool hasParam = false;
        long long value = 0;
        bool negative = false;
        if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
            negative = true;
            ++p;
        }
        int digits = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (digits < 10)
                value = value * 10 + (*p - '0');
            ++digits;
            ++p;
            hasParam = true;
        }
        if (value > 2147483647LL)
            value = 2147483647LL;
        int param = static_cast<int>(negative ? -value : value);
        if (p < end && *p == ' ')
            ++p;
        const Word word = lookupWord(name);
        if (word == Word::Bin) {
            // binary data: skipped wherever it stands, never counted as text
            const long long n = hasParam && param > 0 ? param : 0;
            const std::ptrdiff_t left = end - p;
            p += n < left ? static_cast<std::ptrdiff_t>(n) : left;
            if (m_skipUnits > 0)
                --m_skipUnits;
            return p;
        }
        controlWord(word, hasParam, param);
        return p;
    }

    void controlSymbol(char c, const char*& p, const char* end)
    {
        switch (c) {
        case '\'': {
            const int hi = p < end ? hexValue(*p) : -1;
            const int lo = hi >= 0 && p + 1 < end ? hexValue(*(p + 1)) : -1;
            if (hi < 0 || lo < 0) {
                if (hi >= 0)
                    ++p;
                return;
            }
            p += 2;
            if (m_overflow > 0 || m_state.dest == Dest::Skip || m_state.dest == Dest::Object)
                return;
            textByte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            symbol(static_cast<char16_t>(c));
            return;
        case '~':
            symbol(u'\u00A0');
            return;
        case '_':
            symbol(u'\u2011');
            return;
        case '*':
            m_ignorableNext = true;
            return;
        case '\r':
        case '\n':
            controlWord(Word::Par, false, 0);
            return;
        case '\t':
            symbol(u'\t');
            return;
        default: // \- (optional hyphen), \: (index subentry), \| and unknown symbols are no text
            if (m_skipUnits > 0)
                --m_skipUnits;
            return;
        }
    }

    void setDest(Dest dest)
    {
        if (m_state.dest != dest)
            m_state.ownsDest = true;
        m_state.dest = dest;
    }

    void controlWord(Word word, bool hasParam, int param)
    {
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        if (m_overflow > 0 || m_state.dest == Dest::Skip)
            return;
        if (m_skipUnits > 0 && word != Word::Uc) {
            --m_skipUnits;
            return;
        }
        flushLead();

        switch (m_state.dest) {
        case Dest::Text:
            break;
        case Dest::Object:
            if (word == Word::Result)
                m_state.dest = Dest::Text;
            return;
        case Dest::Upr:
            if (word == Word::Ud)
                m_state.dest = Dest::Text;
            else if (ignorable)
                setDest(Dest::Skip);
            return;
        case Dest::FontTable:
            fontTableWord(word, hasParam, param, ignorable);
            return;
        case Dest::ColorTable:
            colorTableWord(word, param, ignorable);
            return;
        case Dest::StyleSheet:
            styleSheetWord(word, hasParam, param, ignorable);
            return;
        case Dest::ListTable:
        case Dest::ListOverrideTable:
            listTableWord(word, param, ignorable);
            return;
        case Dest::Pn:
            pnWord(word, param, ignorable);
            return;
        case Dest::Skip:
            return;
        }

        switch (word) {
        case Word::Unknown:
            if (ignorable)
                setDest(Dest::Skip);
            return;
        case Word::SkipDestination:
            setDest(Dest::Skip);
            return;
        case Word::Ud:
            return; // \ud outside \upr: its text is text
        case Word::Fonttbl:
            setDest(Dest::FontTable);
            m_entryFont = -1;
            return;
        case Word::Colortbl:
            setDest(Dest::ColorTable);
            m_colors.clear();
            m_colorSet = false;
            m_red = m_green = m_blue = 0;
            return;
        case Word::Stylesheet:
            setDest(Dest::StyleSheet);
            m_entryStyle = -1;
            m_entryIsChar = false;
            m_entryWords.clear();
            return;
        case Word::Listtable:
            setDest(Dest::ListTable);
            return;
        case Word::Listoverridetable:
            setDest(Dest::ListOverrideTable);
            return;
        case Word::Pn:
            setDest(Dest::Pn);
            m_pnKind = ListKind::None;
            return;
        case Word::Object:
            setDest(Dest::Object);
            return;
        case Word::Upr:
            setDest(Dest::Upr);
            return;
        case Word::U:
            if (hasParam) {
                const int unit = (param < 0 ? param + 65536 : param) & 0xFFFF;
                if (unit >= 0x20 || unit == '\t') // control characters are no text, as bytes are not
                    emitUnit(static_cast<char16_t>(unit));
                m_skipUnits = m_state.uc;
            }
            return;
        case Word::Uc:
            m_state.uc = static_cast<std::uint8_t>(hasParam && param >= 0 && param <= 16 ? param : 1);
            return;
        case Word::Ansicpg:
            if (hasParam && param > 0) {
                m_docCodePage = param;
                ++m_fontsVersion;
            }
            return;
        case Word::Mac:
            m_docCodePage = 10000;
            ++m_fontsVersion;
            return;
        case Word::Pc:
            m_docCodePage = 437;
            ++m_fontsVersion;
            return;
        case Word::Pca:
            m_docCodePage = 850;
            ++m_fontsVersion;
            return;
        case Word::Deff:
            m_defaultFont = param;
            if (m_state.font < 0) {
                m_state.font = param;
            }
            break;
        case Word::F:
            m_state.font = param;
            break;
        case Word::Plain:
            m_state.font = m_defaultFont;
            m_state.hidden = false;
            break;
        case Word::V:
            m_state.hidden = !hasParam || param != 0;
            return;
        case Word::Par:
        case Word::Row:
        case Word::NestRow:
        case Word::Sect:
        case Word::Page:
            if (!m_state.hidden)
                m_sink.paragraph();
            return;
        case Word::Line:
            if (!m_state.hidden)
                m_sink.lineBreak();
            return;
        case Word::Tab:
        case Word::Cell:
        case Word::NestCell:
            emitUnit(u'\t');
            return;
        case Word::Lquote:
            emitUnit(u'\u2018');
            return;
        case Word::Rquote:
            emitUnit(u'\u2019');
            return;
        case Word::Ldblquote:
            emitUnit(u'\u201C');
            return;
        case Word::Rdblquote:
            emitUnit(u'\u201D');
            return;
        case Word::Bullet:
            emitUnit(u'\u2022');
            return;
        case Word::Emdash:
            emitUnit(u'\u2014');
            return;
        case Word::Endash:
            emitUnit(u'\u2013');
            return;
        case Word::Emspace:
            emitUnit(u'\u2003');
            return;
        case Word::Enspace:
            emitUnit(u'\u2002');
            return;
        case Word::Qmspace:
            emitUnit(u'\u2005');
            return;
        case Word::Zwj:
            emitUnit(u'\u200D');
            return;
        case Word::Zwnj:
            emitUnit(u'\u200C');
            return;
        case Word::Ltrmark:
            emitUnit(u'\u200E');
            return;
        case Word::Rtlmark:
            emitUnit(u'\u200F');
            return;
        case Word::S:
        case Word::Cs:
            if (Sink::wantsFormatting)
                replayStyle(word == Word::Cs ? m_charStyles : m_paraStyles, param);
            break;
        case Word::Ls:
            if (Sink::wantsFormatting) {
                const auto it = m_overrideKinds.find(param);
                m_sink.numbering(it == m_overrideKinds.end() ? (param > 0 ? ListKind::Bullet : ListKind::None)
                                                             : it->second);
            }
            return;
        default:
            break;
        }
        if (Sink::wantsFormatting)
            m_sink.word(word, hasParam, param);
    }

    void replayStyle(const std::unordered_map<int, std::vector<StyleWord>>& styles, int number)
    {
        const auto it = styles.find(number);
        if (it == styles.end())
            return;
        for (const StyleWord& w : it->second) {
            if (w.word == Word::F) {
                m_state.font = w.param;
            }
            m_sink.word(w.word, w.hasParam, w.param);
        }
    }

    void fontTableWord(Word word, bool hasParam, int param, bool ignorable)
    {
        switch (word) {
        case Word::F:
            commitFontEntry();
            m_entryFont = param;
            m_entryCharset = -1;
            m_entryCodePage = 0;
            return;
        case Word::Fcharset:
            m_entryCharset = param;
            return;
        case Word::Cpg:
            m_entryCodePage = hasParam ? param : 0;
            return;
        case Word::U:
            if (hasParam) {
                emitUnit(static_cast<char16_t>((param < 0 ? param + 65536 : param) & 0xFFFF));
                m_skipUnits = m_state.uc;
            }
            return;
        case Word::Uc:
            m_state.uc = static_cast<std::uint8_t>(hasParam && param >= 0 && param <= 16 ? param : 1);
            return;
        default:
            if (ignorable || word == Word::SkipDestination)
                setDest(Dest::Skip);
            return;
        }
    }

    void commitFontEntry()
    {
        if (m_entryFont < 0)
            return;
        FontInfo info;
        info.charset = m_entryCharset;
        info.codePage = entryCodePage();
        m_fonts[m_entryFont] = info;
        m_sink.font(m_entryFont, m_entryName.trimmed(), m_entryCharset);
        m_entryFont = -1;
        m_entryName.clear();
        ++m_fontsVersion;
    }

    void colorTableWord(Word word, int param, bool ignorable)
    {
        const int v = param < 0 ? 0 : (param > 255 ? 255 : param);
        switch (word) {
        case Word::Red:
            m_red = v;
            m_colorSet = true;
            return;
        case Word::Green:
            m_green = v;
            m_colorSet = true;
            return;
        case Word::Blue:
            m_blue = v;
            m_colorSet = true;
            return;
        default:
            if (ignorable || word == Word::SkipDestination)
                setDest(Dest::Skip);
            return;
        }
    }

    void styleSheetWord(Word word, bool hasParam, int param, bool ignorable)
    {
        switch (word) {
        case Word::S:
            m_entryStyle = hasParam ? param : 0;
            m_entryIsChar = false;
            return;
        case Word::Cs:
            m_entryStyle = param;
            m_entryIsChar = true;
            return;
        case Word::Unknown:
        case Word::SkipDestination:
            if (ignorable || word == Word::SkipDestination)
                setDest(Dest::Skip);
            return;
        default:
            if (ignorable) {
                setDest(Dest::Skip);
                return;
            }
            if (word > Word::Plain && word <= Word::Intbl && word != Word::Ls && word != Word::Pard &&
                static_cast<int>(m_entryWords.size()) < kMaxStyleWords)
                m_entryWords.push_back(StyleWord{word, hasParam, param});
            else if (word == Word::F && static_cast<int>(m_entryWords.size()) < kMaxStyleWords)
                m_entryWords.push_back(StyleWord{word, hasParam, param});
            return;
        }
    }

    void commitStyleEntry()
    {
        if (m_entryStyle < 0 && m_entryWords.empty())
            return;
        if (Sink::wantsFormatting) {
            auto& styles = m_entryIsChar ? m_charStyles : m_paraStyles;
            styles[m_entryStyle < 0 ? 0 : m_entryStyle] = m_entryWords;
        }
        m_entryWords.clear();
        m_entryStyle = -1;
        m_entryIsChar = false;
    }

    static ListKind kindOfLevelFormat(int nfc)
    {
        switch (nfc) {
        case 0:
            return ListKind::Decimal;
        case 1:
            return ListKind::UpperRoman;
        case 2:
            return ListKind::LowerRoman;
        case 3:
            return ListKind::UpperAlpha;
        case 4:
            return ListKind::LowerAlpha;
        case 255:
            return ListKind::None;
        default:
            return ListKind::Bullet;
        }
    }

    void listTableWord(Word word, int param, bool ignorable)
    {
        if (ignorable || word == Word::SkipDestination) {
            setDest(Dest::Skip);
            return;
        }
        if (m_state.dest == Dest::ListTable) {
            switch (word) {
            case Word::List:
                m_currentListKind = ListKind::Bullet;
                m_currentListHasLevel = false;
                return;
            case Word::Levelnfc:
                if (!m_currentListHasLevel) {
                    m_currentListKind = kindOfLevelFormat(param);
                    m_currentListHasLevel = true;
                }
                return;
            case Word::Listid:
                m_listKinds[param] = m_currentListKind;
                return;
            default:
                return;
            }
        }
        if (word == Word::Listid) {
            m_overrideListId = param;
        } else if (word == Word::Ls) {
            const auto it = m_listKinds.find(m_overrideListId);
            m_overrideKinds[param] = it == m_listKinds.end() ? ListKind::Bullet : it->second;
        }
    }

    void pnWord(Word word, int param, bool ignorable)
    {
        switch (word) {
        case Word::Pnlvlblt:
            m_pnKind = ListKind::Bullet;
            return;
        case Word::Pnlvlbody:
            if (m_pnKind == ListKind::None)
                m_pnKind = ListKind::Decimal;
            return;
        case Word::Pnlvl:
            m_pnKind = param >= 10 ? ListKind::Bullet : ListKind::Decimal;
            return;
        case Word::Pnlvlcont:
            m_pnKind = ListKind::None;
            return;
        case Word::Pndec:
            if (m_pnKind != ListKind::Bullet)
                m_pnKind = ListKind::Decimal;
            return;
        case Word::Pnucltr:
            if (m_pnKind != ListKind::Bullet)
                m_pnKind = ListKind::UpperAlpha;
            return;
        case Word::Pnlcltr:
            if (m_pnKind != ListKind::Bullet)
                m_pnKind = ListKind::LowerAlpha;
            return;
        case Word::Pnucrm:
            if (m_pnKind != ListKind::Bullet)
                m_pnKind = ListKind::UpperRoman;
            return;
        case Word::Pnlcrm:
            if (m_pnKind != ListKind::Bullet)
                m_pnKind = ListKind::LowerRoman;
            return;
        default:
            if (ignorable || word == Word::SkipDestination)
                setDest(Dest::Skip);
            return;
        }
    }

    Sink& m_sink;
};

} // namespace rtf::detail
