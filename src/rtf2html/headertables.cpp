// The font table, the colour table and the style sheet of an RTF header.

#include "rtf2html/conversion.h"
#include "rtf2html/mdfuncs.h"
#include "rtf2html/styledefinitions.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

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
    // A miss yields the buffer's size rather than npos, so callers can test the result against n
    // and stop.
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
        // The value is pinned at INT_MAX, so the next multiplication still fits in long long, and
        // the loop goes on to consume the remaining digits.
        if (v > INT_MAX) {
            overflow = true;
            v = INT_MAX;
        }
        ++p;
    }
    return v;
}

// Whether the text of one of the words (in their order in text) is a shorter beginning of a later
// one's. Sorted, the words that begin a word stand right before it, in a chain.
bool oneBeginsALaterOne(const std::string& text, const std::vector<std::pair<size_t, size_t>>& words)
{
    auto wordAt = [&](size_t k) {
        return std::string_view(text).substr(words[k].first, words[k].second - words[k].first);
    };
    std::vector<size_t> order(words.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wordAt(a) < wordAt(b); });
    // The chain of shorter beginnings of the current word, each with the first place that it or
    // one below it in the chain has. A repeated word counts at its first place only: by its later
    // places the first one's removal has taken them whole.
    std::vector<std::pair<std::string_view, size_t>> chain;
    for (const size_t k : order) {
        const std::string_view w = wordAt(k);
        while (!chain.empty() && w.substr(0, chain.back().first.size()) != chain.back().first)
            chain.pop_back();
        if (!chain.empty() && chain.back().first == w)
            continue;
        if (!chain.empty() && chain.back().second < k)
            return true;
        chain.emplace_back(w, chain.empty() ? k : std::min(k, chain.back().second));
    }
    return false;
}

// RemoveControlWord step by step for a word of one backslash and letters, without going over the
// whole text at each step. The text is kept as its pieces from each backslash on, and the pieces
// that begin with the word are indexed by their text up to a blank (what a removal would take):
// a step takes the first such piece's text and removes it from the front of every piece that
// begins with it, at once, in the text's order; what is left of a piece joins the one before it,
// which may then begin with the word itself.
void removeStepByStep(std::string_view Word, std::string& Text)
{
    struct Piece
    {
        std::string text;
        size_t before;
        bool alive = true;
    };
    // The first piece is the text before the first backslash; it never begins with the word.
    std::vector<Piece> pieces;
    size_t from = std::min(Text.find('\\'), Text.size());
    pieces.push_back({Text.substr(0, from), npos});
    while (from < Text.size()) {
        const size_t end = std::min(Text.find('\\', from + 1), Text.size());
        pieces.push_back({Text.substr(from, end - from), pieces.size() - 1});
        from = end;
    }
    auto taken = [](const std::string& piece) { return piece.substr(0, piece.find(' ')); };
    std::map<std::string, std::set<size_t>> byTaken;
    std::set<size_t> withWord; // in the text's order
    auto index = [&](size_t k) {
        if (k > 0 && pieces[k].text.compare(0, Word.size(), Word) == 0) {
            byTaken[taken(pieces[k].text)].insert(k);
            withWord.insert(k);
        }
    };
    auto unindex = [&](size_t k) {
        if (withWord.erase(k) == 0)
            return;
        const auto entry = byTaken.find(taken(pieces[k].text));
        entry->second.erase(k);
        if (entry->second.empty())
            byTaken.erase(entry);
    };
    for (size_t k = 0; k < pieces.size(); ++k)
        index(k);
    while (!withWord.empty()) {
        const std::string extended = taken(pieces[*withWord.begin()].text);
        std::vector<size_t> found;
        for (auto entry = byTaken.lower_bound(extended);
             entry != byTaken.end() && entry->first.compare(0, extended.size(), extended) == 0; ++entry)
            found.insert(found.end(), entry->second.begin(), entry->second.end());
        std::sort(found.begin(), found.end());
        // A piece that takes what is left of others is indexed anew once per step.
        std::vector<size_t> grown;
        for (const size_t k : found) {
            unindex(k);
            Piece& piece = pieces[k];
            piece.alive = false;
            size_t before = piece.before;
            while (!pieces[before].alive)
                before = pieces[before].before;
            piece.before = before;
            if (piece.text.size() > extended.size()) {
                if (grown.empty() || grown.back() != before) {
                    unindex(before);
                    grown.push_back(before);
                }
                pieces[before].text.append(piece.text, extended.size(), npos);
            }
        }
        for (const size_t k : grown)
            index(k);
    }
    std::string kept;
    kept.reserve(Text.size());
    for (const Piece& piece : pieces)
        if (piece.alive)
            kept += piece.text;
    Text.swap(kept);
}

} // namespace

void Conversion::refill()
{
    // Callers look a character or two past the one they stand on, so after each drop the buffer is
    // topped up until it holds at least five characters or the input ends.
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

// Turns "\red255\green128\blue0" into "#FF8000". A component that is missing, has no digits or
// overflows counts as 0, while a readable one above 255 is clamped to FF.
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
    // Each removal takes the first occurrence with its parameter and deletes that text wherever it
    // stands. For a word of one backslash and letters, as the cleaning passes, that is the same as
    // deleting every occurrence with its own parameter at once, unless an earlier one's text is a
    // shorter beginning of a later one's (\sa1 before \sa12): then a removal leaves part of a word
    // behind, and only doing it step by step gives what it gives.
    const bool plainWord = Word.size() > 1 && Word[0] == '\\' && Word.find_first_of("\\ ", 1) == npos;
    std::vector<std::pair<size_t, size_t>> words; // [from, to) of each occurrence with its parameter
    if (plainWord) {
        for (size_t at = Text.find(Word); at != npos; at = Text.find(Word, at)) {
            size_t end = Text.find_first_of("\\ ", at + Word.size());
            if (end == npos)
                end = Text.size();
            words.emplace_back(at, end);
            at = end;
        }
    }
    if (plainWord && !oneBeginsALaterOne(Text, words)) {
        std::string kept;
        kept.reserve(Text.size());
        size_t from = 0;
        for (const auto& [at, end] : words) {
            kept.append(Text, from, at - from);
            from = end;
        }
        kept.append(Text, from, npos);
        Text.swap(kept);
        return;
    }
    if (plainWord) {
        removeStepByStep(Word, Text);
        return;
    }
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
    for (const std::string_view text : kCleanedTexts)
        deleteAll(Definition, text);
    for (const std::string_view word : kCleanedWords)
        RemoveControlWord(word, Definition);
    if (!Base.empty() && findInDefinition(Definition, Base) != npos)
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
    // The last digit from 1 to 9 wins and 0 means none, so a found level always fits the
    // nine-element tables: "heading 3" sets HeadingStyles[2].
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
void Conversion::readStyleEntry(size_t& p, bool numbered, bool inputEndedAtStart)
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
    StyleCost scratchCost;
    StyleCost& cost = dropped ? scratchCost : styleCosts_[N];
    // The base, without a copy: another style's definition, which does not change while this
    // entry is read, or this slot's own definition up to the length it had then.
    int baseFrom = -1;
    size_t selfBase = 0;
    // The front of the slot's definition that a merge gave (or the slot held before this entry):
    // clean, and left alone by cleaning whatever clean text follows it, and the style whose
    // definition it is known to hold. Merging again only cleans what came after it, so that a
    // style number defined again and again, or a base named again and again, costs each time no
    // more than its new text.
    size_t mergedLength = slot.Definition.size();
    bool mergedStays = cost.clean && cleaningStaysAfter(slot.Definition);
    int holds = -1;
    auto merge = [&](int B, std::string_view base) {
        if (mergedStays && mergedLength > 0 && (base.empty() || (B != N && holds == B))) {
            // Cleaning (prefix + new) leaves the prefix and cleans the new text alone, and a base
            // that the prefix holds is left out.
            std::string own = MergeStyleDefinition("", slot.Definition.substr(mergedLength));
            if ((own.empty() || own[0] == '\\') && isCleanStyleDefinition(own)) {
                slot.Definition.resize(mergedLength);
                slot.Definition += own;
                mergedLength = slot.Definition.size();
                mergedStays = cleaningStaysAfter(slot.Definition);
                return;
            }
        }
        const std::string baseText(base);
        slot.Definition = mergeWithinCost(N, cost, base.empty() ? -1 : B, baseText, slot.Definition);
        mergedLength = slot.Definition.size();
        mergedStays = cost.clean && cleaningStaysAfter(slot.Definition);
        holds = B >= 0 && B != N && !baseText.empty() && findInDefinition(slot.Definition, baseText) != npos ? B : -1;
    };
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
                baseFrom = B;
                merge(B, StyleTable[B].Definition);
            }
        } else if (B >= 0 && B <= kMaxStyle) {
            baseFrom = B;
            selfBase = slot.Definition.size();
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
        ++cost.ownText;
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
    if (!dropped)
        expansions_[N].reset();
    if (baseFrom == N)
        merge(N, std::string(slot.Definition, 0, selfBase));
    else if (baseFrom >= 0)
        merge(baseFrom, StyleTable[baseFrom].Definition);
    else
        merge(-1, {});
    p = i;
}

// MergeStyleDefinition for style N, kept to what the style's own text and the texts of the styles
// it is based on add up to: a sheet whose styles are based on more than one style each, which
// merges the same bases in again and again, would otherwise double its definitions every few
// styles. (A style based on itself takes its definition so far as its base: the text of such a
// style counts twice.) A longer result is first shortened to what reads the same; when even that
// is longer, the base is left out.
std::string Conversion::mergeWithinCost(int N, StyleCost& cost, int baseSlot, const std::string& Base,
                                        const std::string& Definition)
{
    if (baseSlot == N)
        cost.basedOnItself = true;
    else if (baseSlot >= 0) {
        cost.bases |= styleCosts_[baseSlot].bases;
        cost.bases.set(baseSlot);
    }
    auto allowance = [](const StyleCost& style) { return style.basedOnItself ? 2 * style.ownText : style.ownText; };
    size_t limit = allowance(cost);
    for (int s = 0; s <= kMaxStyle; ++s)
        if (s != N && cost.bases.test(s))
            limit += allowance(styleCosts_[s]);
    std::string merged = MergeStyleDefinition(Base, Definition);
    if (merged.size() > limit) {
        merged = compactStyleDefinition(merged);
        if (merged.size() > limit)
            merged = compactStyleDefinition(MergeStyleDefinition("", Definition));
    }
    cost.clean = isCleanStyleDefinition(merged);
    return merged;
}

void Conversion::ReadStyleSheet()
{
    LineBuffer& lb = LineBuffer_;
    size_t p = after(lb, "\\stylesheet");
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
                readStyleEntry(p, true, endedAtStart);
            } else {
                readStyleEntry(p, false, endedAtStart);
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
