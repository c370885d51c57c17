// The font table, the colour table and the style sheet of an RTF header.

#include "rtf2html/conversion.h"
#include "rtf2html/mdfuncs.h"

#include <climits>

namespace rtf2html {

namespace {

constexpr size_t npos = std::string::npos;

// Just after the first occurrence of word in the buffer; the buffer's start when the word ended
// its line and the buffer already holds the next one.
size_t after(const LineBuffer& lb, std::string_view word)
{
    const size_t at = lb.find(word);
    return at == npos ? 0 : at + word.size();
}

size_t findAny(const LineBuffer& lb, std::string_view chars, size_t from)
{
    const size_t at = lb.view().find_first_of(chars, from);
    return at == npos ? lb.size() : at;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits from position p on; p moves past them. Saturates instead of overflowing.
long long readDigits(std::string_view s, size_t& p, bool& overflow)
{
    long long v = 0;
    overflow = false;
    while (p < s.size() && isDigit(s[p])) {
        v = v * 10 + (s[p] - '0');
        if (v > INT_MAX) {
            overflow = true;
            v = INT_MAX;
        }
        ++p;
    }
    return v;
}

} // namespace

void Conversion::refill()
{
    while (LineBuffer_.size() < 5 && !input_.atEnd())
        LineBuffer_.append(input_.readLine());
}

void Conversion::ReadFontTable()
{
    LineBuffer& lb = LineBuffer_;
    FontTableType& table = FontTable();
    size_t p = after(lb, "\\fonttbl");
    size_t n = lb.size();
    int k = 0;
    for (;;) {
        p = lb.find('\\', p);
        if (p == npos || p + 1 >= n || lb[p + 1] != 'f')
            return;
        p += 2;
        bool overflow;
        const int number = static_cast<int>(readDigits(lb.view(), p, overflow));
        p = findAny(lb, "}{ ", p);
        if (p < n && lb[p] == '{')
            p = findAny(lb, "}", p);
        ++p;
        if (p >= n)
            return;
        size_t q = findAny(lb, ";{\\", p);
        if (q >= n)
            return;
        size_t nameStart = p;
        // The first "\*\falt" of the buffer must begin right after the brace: looking for it no
        // further than there keeps each font's cost to its own text.
        if (lb[q] == '{' && lb.substr(0, q + 8).find("\\*\\falt") == q + 1) {
            nameStart = q + 9;
            q = findAny(lb, "}", nameStart);
            if (q >= n)
                return;
        }
        if (!noFonts_) {
            if (k < kFontSlots) {
                const std::string name = nameStart < q ? std::string(lb.substr(nameStart, q - nameStart)) : "";
                table[k] = font{name, number};
                if (optimize_ && k < 3)
                    writer_.AddFontFacePatterns(name);
            }
            ++k;
        }
        lb.dropFront(q);
        refill();
        const size_t close = lb.find('}');
        if (close == npos)
            return;
        if (close + 1 < lb.size() && lb[close + 1] == '}') {
            lb.dropFront(close + 1);
            return;
        }
        const size_t open = lb.find('{', close + 1);
        if (open == npos)
            return;
        lb.dropFront(open);
        p = 0;
        n = lb.size();
    }
}

std::string Conversion::ColorEntryToHtml(std::string_view Entry)
{
    std::string result = "#";
    for (const char* word : {"red", "green", "blue"}) {
        const size_t at = Entry.find(word);
        int value = 0;
        if (at != npos) {
            size_t p = at + std::char_traits<char>::length(word);
            const size_t digitsStart = p;
            bool overflow;
            const long long v = readDigits(Entry, p, overflow);
            value = p == digitsStart || overflow ? 0 : static_cast<int>(v);
        }
        result += ByteToHex(value);
    }
    return result;
}

void Conversion::ReadColorTable()
{
    LineBuffer& lb = LineBuffer_;
    size_t p = after(lb, "\\colortbl");
    size_t n = lb.size();
    // Takes an entry up to its ";" at q from the buffer; true when a "}" right after it ends the table.
    const auto takeEntry = [&](size_t q) {
        const bool last = q + 1 < n && lb[q + 1] == '}';
        lb.dropFront(q + 1);
        refill();
        p = 0;
        n = lb.size();
        return last;
    };
    if (p < n && (lb[p] == ';' || (lb[p] == ' ' && p + 1 < n && lb[p + 1] == ';'))) {
        // The automatic colour is an entry like the others: its ";" is taken too (a table of it
        // alone would otherwise leave the ";" to the page).
        ColorList.push_back("#000000");
        if (takeEntry(lb[p] == ';' ? p : p + 1))
            return;
    }
    for (;;) {
        // A "}" before the next entry's backslash closes the table, also when it stands on a later
        // line than the last entry: the text after it is the document's, not a colour.
        p = lb.view().find_first_of("\\}", p);
        if (p == npos)
            return;
        if (lb[p] == '}') {
            lb.dropFront(p);
            return;
        }
        const size_t q = lb.find(';', p);
        if (q == npos)
            return;
        ColorList.push_back(ColorEntryToHtml(lb.substr(p, q - p)));
        if (optimize_)
            writer_.AddColorPattern(ColorList.back());
        if (takeEntry(q))
            return;
    }
}

void Conversion::RemoveControlWord(std::string_view Word, std::string& Text)
{
    for (size_t at = Text.find(Word); at != npos; at = Text.find(Word)) {
        size_t end = Text.find_first_of("\\ ", at + Word.size());
        if (end == npos)
            end = Text.size();
        const std::string extended = Text.substr(at, end - at);
        Text = ReplaceString(extended, "", Text);
    }
}

std::string Conversion::MergeStyleDefinition(std::string Base, std::string Definition)
{
    Definition = ReplaceStrings({"\\widctlpar", "\\adjustright", "\\nowidctlpar"}, {"", "", ""}, Definition);
    Definition = ReplaceStrings({"\\keepn", "\\cgrid", "\\widctl"}, {"", "", ""}, Definition);
    for (const char* word : {"\\sbasedon", "\\snext", "\\sa", "\\sb", "\\lang", "\\slmult", "\\sl", "\\outlinelevel",
                             "\\kerning", "\\expndtw", "\\expnd", "\\tx"})
        RemoveControlWord(word, Definition);
    if (!Base.empty() && Definition.find(Base) != npos)
        Base.clear();
    auto hasMargin = [](const std::string& s) { return s.find("\\fi") != npos || s.find("\\li") != npos; };
    if (hasMargin(Definition) && hasMargin(Base)) {
        RemoveControlWord("\\fi", Base);
        RemoveControlWord("\\li", Base);
    }
    return Base + Definition;
}

// A name holding "toc" or "heading" and a level digit marks the style of that level.
void Conversion::styleNameLevels(const std::string& name, int N)
{
    auto lastLevelDigit = [&](size_t from) {
        int level = 0;
        for (size_t i = from; i < name.size(); ++i)
            if (name[i] >= '1' && name[i] <= '9')
                level = name[i] - '0';
        return level;
    };
    if (name.find("toc") != npos) {
        if (const int L = lastLevelDigit(3))
            TocStyles[L - 1] = N;
    } else if (name.find("heading") != npos) {
        if (const int L = lastLevelDigit(7))
            HeadingStyles[L - 1] = N;
    }
}

// One entry of the style sheet from the brace at p; p ends at the brace that closes it (or at the
// buffer's end).
void Conversion::readStyleEntry(size_t& p, bool numbered, bool inputEndedAtStart, std::string& Base)
{
    LineBuffer& lb = LineBuffer_;
    int N = 0;
    size_t i = p + 1;
    bool dropped = false;
    if (numbered) {
        i = p + 3;
        bool overflow;
        const long long v = readDigits(lb.view(), i, overflow);
        N = overflow ? kMaxStyle : static_cast<int>(v);
        if (N > kMaxStyle)
            dropped = true; // a style number past the table: read over and not kept
    }
    ss scratch;
    ss& slot = dropped ? scratch : StyleTable[N];
    std::string name, word;
    bool inWord = false, inName = false;
    size_t n = lb.size();

    auto baseStyle = [&](bool atBlank) {
        if (!numbered || word.compare(0, 8, "sbasedon") != 0)
            return;
        int B = -1;
        const std::string digits = word.size() > 9 ? word.substr(8, word.size() - 9) : std::string();
        if (!parseInteger(digits, B))
            B = -1;
        if (atBlank) {
            if (B >= 0 && B < N && !dropped) {
                Base = StyleTable[B].Definition;
                slot.Definition = MergeStyleDefinition(StyleTable[B].Definition, slot.Definition);
            }
        } else if (B >= 0 && B <= kMaxStyle) {
            Base = StyleTable[B].Definition;
        }
    };

    auto skipNestedGroup = [&] {
        if (i < n && lb[i] == '{') {
            TakeRestOfLine(i + 1, lb, input_);
            SkipGroup(lb, input_);
            i = 1;
            n = lb.size();
        }
    };
    // A group right after the style number ({\s1{\*\hyphen2...}...}) is passed over like one
    // further on; read as the entry's text, its closing brace would end the entry early and the
    // reader would take the document that follows for more styles.
    skipNestedGroup();
    while (i < n && lb[i] != '}') {
        const char c = lb[i];
        const bool hexEscape = c == '\\' && i + 1 < n && lb[i + 1] == '\'';
        if (c == ';') {
            slot.Name = name;
            inName = false;
            if (numbered && !dropped)
                styleNameLevels(name, N);
        }
        if (inWord || (c == '\\' && !hexEscape)) {
            if (c != ' ')
                slot.Definition += c;
        }
        if (inName && c != '\\')
            name += c;
        if (inWord)
            word += c;
        if (c == ' ') {
            inWord = false;
            baseStyle(true);
            word.clear();
            inName = true;
        }
        if (c == '\\') {
            if (hexEscape) {
                name += HexToAnsiChar(lb.substr(i + 2, 2));
                i += 3; // the apostrophe and both digits
            } else {
                inWord = true;
                baseStyle(false);
                word.clear();
                inName = false;
                name.clear();
            }
        }
        ++i;
        if (i <= n && n - i <= 5 && !inputEndedAtStart) {
            lb.dropFront(i);
            lb.append(input_.readLine());
            i = 0;
            n = lb.size();
        }
        skipNestedGroup();
    }
    slot.Definition = MergeStyleDefinition(Base, slot.Definition);
    Base.clear();
    p = i;
}

void Conversion::ReadStyleSheet()
{
    LineBuffer& lb = LineBuffer_;
    size_t p = after(lb, "\\stylesheet");
    std::string Base;
    bool noUnnumberedYet = true;
    for (;;) {
        const bool endedAtStart = input_.atEnd();
        const size_t sizeAtStart = lb.size();
        p = lb.find('{', p);
        if (p == npos)
            p = lb.size();
        if (p + 1 < lb.size()) {
            const std::string_view next = lb.substr(p + 1, 3);
            if (next.compare(0, 3, "\\ds") == 0 || next.compare(0, 3, "\\*\\") == 0) {
                TakeRestOfLine(p + 1, lb, input_);
                SkipGroup(lb, input_);
                p = 0;
            } else if (next.size() == 3 && next.compare(0, 2, "\\s") == 0 && isDigit(next[2])) {
                readStyleEntry(p, true, endedAtStart, Base);
            } else {
                readStyleEntry(p, false, endedAtStart, Base);
                noUnnumberedYet = false;
            }
        }
        TakeRestOfLine(p, lb, input_);
        p = 0;
        refill();
        if (lb.size() >= 2 && lb[1] == '}') {
            lb.dropFront(1);
            return;
        }
        if (!noUnnumberedYet)
            lb.dropFront(1);
        // With the input at its end the sheet goes on only while its passes still take entries
        // from the buffer: a sheet cut short after a "{" leaves that brace, which no pass can take.
        if (endedAtStart && (lb.find('{') == npos || lb.size() >= sizeAtStart))
            return;
    }
}

} // namespace rtf2html
