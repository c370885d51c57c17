#pragma once
// The RTF interpreter shared by rtf::read and rtf::plainText: tokenises the bytes, keeps the group
// stack (destination, \uc, hidden text, font and so code page), feeds the font, colour, style and list
// tables to their readers (rtftables.h), decodes \'hh, raw 8-bit bytes and \uN, skips what is not text,
// and hands the rest to a sink. A sink supplies:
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

#include "platform/core/ascii.h"
#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtftables.h"
#include "platform/rtf/rtfwords.h"

#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace rtf::detail {

constexpr int kMaxDepth = 256;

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

// What the scanner keeps that does not depend on the sink.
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

    ScannerBase() = default;
    // The code page of text in the given font; cached, since it is asked for every byte.
    const CodePage* codePageFor(int font)
    {
        if (font != m_cachedFont || m_fonts.version() != m_cachedFontsVersion ||
            m_docCodePageVersion != m_cachedDocVersion || !m_cachedPage) {
            m_cachedPage = codePageNumbered(m_fonts.codePageOf(font));
            m_cachedFont = font;
            m_cachedFontsVersion = m_fonts.version();
            m_cachedDocVersion = m_docCodePageVersion;
        }
        return m_cachedPage;
    }
    // The code page of that number; 0 for the document's.
    const CodePage* codePageNumbered(int number);
    // \ansicpg, \mac, \pc and \pca; false for any other word.
    bool documentCodePageWord(Word word, bool hasParam, int param);
    static std::uint8_t unicodeSkipCount(bool hasParam, int param) // \ucN
    {
        return static_cast<std::uint8_t>(hasParam && param >= 0 && param <= 16 ? param : 1);
    }
    static char16_t unicodeUnit(int param)
    {
        return static_cast<char16_t>((param < 0 ? param + 65536 : param) & 0xFFFF);
    }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    State m_state;
    std::vector<State> m_stack;
    int m_overflow = 0;  // groups opened beyond kMaxDepth, read as skipped
    int m_skipUnits = 0; // characters still to skip after \uN
    int m_lead = -1;     // pending DBCS lead byte
    bool m_ignorableNext = false;
    bool m_started = false;
    bool m_done = false;
    int m_defaultFont = -1;

    FontTable m_fonts;
    ColorTable m_colors;
    StyleSheet m_styles;
    ListTable m_lists;
    ParagraphNumbering m_pn;

private:
    int m_docCodePage = 1252;
    int m_docCodePageVersion = 0;
    std::vector<std::pair<int, std::shared_ptr<const CodePage>>> m_pages;
    int m_cachedFont = -2;
    int m_cachedFontsVersion = -1;
    int m_cachedDocVersion = -1;
    const CodePage* m_cachedPage = nullptr;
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
                m_sink.colorTable(m_colors.colors());
            break;
        case Dest::StyleSheet:
            m_styles.commit(Sink::wantsFormatting);
            break;
        case Dest::Pn:
            if (closing.ownsDest)
                m_sink.numbering(m_pn.kind());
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
            else if (m_fonts.inEntry())
                m_fonts.append(unit);
        } else if (m_overflow == 0 && m_state.dest == Dest::ColorTable && unit == u';') {
            m_colors.endEntry();
        } else if (m_overflow == 0 && m_state.dest == Dest::StyleSheet && unit == u';') {
            m_styles.commit(Sink::wantsFormatting);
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
        const CodePage* page = m_overflow == 0 && m_state.dest == Dest::FontTable && m_fonts.inEntry()
                                   ? codePageNumbered(m_fonts.entryCodePage())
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
            const int hi = p < end ? ascii::hexValue(*p) : -1;
            const int lo = hi >= 0 && p + 1 < end ? ascii::hexValue(*(p + 1)) : -1;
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
            textWord(word, hasParam, param, ignorable);
            return;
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
            if (!m_colors.component(word, param))
                skipIfDestination(word, ignorable);
            return;
        case Dest::StyleSheet:
            styleSheetWord(word, hasParam, param, ignorable);
            return;
        case Dest::ListTable:
        case Dest::ListOverrideTable:
            if (ignorable || word == Word::SkipDestination)
                setDest(Dest::Skip);
            else if (m_state.dest == Dest::ListTable)
                m_lists.listWord(word, param);
            else
                m_lists.overrideWord(word, param);
            return;
        case Dest::Pn:
            if (!m_pn.word(word, param))
                skipIfDestination(word, ignorable);
            return;
        case Dest::Skip:
            return;
        }
    }

    // A word that is not understood in a table starts a destination to skip when it is marked
    // ignorable or is a known non-text one.
    void skipIfDestination(Word word, bool ignorable)
    {
        if (ignorable || word == Word::SkipDestination)
            setDest(Dest::Skip);
    }

    // A word in the document's text.
    void textWord(Word word, bool hasParam, int param, bool ignorable)
    {
        if (startsDestination(word, ignorable))
            return;
        if (const char16_t symbol = symbolOf(word)) {
            emitUnit(symbol);
            return;
        }
        if (documentCodePageWord(word, hasParam, param))
            return;
        switch (word) {
        case Word::Ud:
            return; // \ud outside \upr: its text is text
        case Word::U:
            if (hasParam) {
                const char16_t unit = unicodeUnit(param);
                if (unit >= 0x20 || unit == '\t') // control characters are no text, as bytes are not
                    emitUnit(unit);
                m_skipUnits = m_state.uc;
            }
            return;
        case Word::Uc:
            m_state.uc = unicodeSkipCount(hasParam, param);
            return;
        case Word::Deff:
            m_defaultFont = param;
            if (m_state.font < 0)
                m_state.font = param;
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
        case Word::S:
        case Word::Cs:
            if (Sink::wantsFormatting)
                replayStyle(param, word == Word::Cs);
            break;
        case Word::Ls:
            if (Sink::wantsFormatting)
                m_sink.numbering(m_lists.kindOf(param));
            return;
        default:
            break;
        }
        if (Sink::wantsFormatting)
            m_sink.word(word, hasParam, param);
    }

    // Starts the destination a word opens; false for a word that opens none.
    bool startsDestination(Word word, bool ignorable)
    {
        switch (word) {
        case Word::Unknown:
            if (ignorable)
                setDest(Dest::Skip);
            return true;
        case Word::SkipDestination:
            setDest(Dest::Skip);
            return true;
        case Word::Fonttbl:
            setDest(Dest::FontTable);
            m_fonts.start();
            return true;
        case Word::Colortbl:
            setDest(Dest::ColorTable);
            m_colors.start();
            return true;
        case Word::Stylesheet:
            setDest(Dest::StyleSheet);
            m_styles.start();
            return true;
        case Word::Listtable:
            setDest(Dest::ListTable);
            return true;
        case Word::Listoverridetable:
            setDest(Dest::ListOverrideTable);
            return true;
        case Word::Pn:
            setDest(Dest::Pn);
            m_pn.start();
            return true;
        case Word::Object:
            setDest(Dest::Object);
            return true;
        case Word::Upr:
            setDest(Dest::Upr);
            return true;
        default:
            return false;
        }
    }

    void replayStyle(int number, bool isCharacterStyle)
    {
        const std::vector<StyleWord>* words = m_styles.find(number, isCharacterStyle);
        if (!words)
            return;
        for (const StyleWord& w : *words) {
            if (w.word == Word::F)
                m_state.font = w.param;
            m_sink.word(w.word, w.hasParam, w.param);
        }
    }

    void fontTableWord(Word word, bool hasParam, int param, bool ignorable)
    {
        switch (word) {
        case Word::F:
            commitFontEntry();
            m_fonts.beginEntry(param);
            return;
        case Word::Fcharset:
            m_fonts.setCharset(param);
            return;
        case Word::Cpg:
            m_fonts.setCodePage(hasParam ? param : 0);
            return;
        case Word::U:
            if (hasParam) {
                emitUnit(unicodeUnit(param));
                m_skipUnits = m_state.uc;
            }
            return;
        case Word::Uc:
            m_state.uc = unicodeSkipCount(hasParam, param);
            return;
        default:
            skipIfDestination(word, ignorable);
            return;
        }
    }

    void commitFontEntry()
    {
        if (const FontEntry* entry = m_fonts.commit())
            m_sink.font(entry->number, entry->name, entry->charset);
    }

    void styleSheetWord(Word word, bool hasParam, int param, bool ignorable)
    {
        switch (word) {
        case Word::S:
            m_styles.select(hasParam ? param : 0, false);
            return;
        case Word::Cs:
            m_styles.select(param, true);
            return;
        case Word::Unknown:
        case Word::SkipDestination:
            skipIfDestination(word, ignorable);
            return;
        default:
            if (ignorable)
                setDest(Dest::Skip);
            else
                m_styles.add(StyleWord{word, hasParam, param});
            return;
        }
    }

    Sink& m_sink;
};

} // namespace rtf::detail
