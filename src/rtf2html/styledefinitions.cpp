// Style definitions kept to the size of the text that defines them: the cleaning of a definition,
// and its shortened form that reads the same.

#include "rtf2html/styledefinitions.h"

#include "rtf2html/conversion.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace rtf2html {

namespace {

constexpr size_t npos = std::string::npos;

bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// A word that only sets one field of the format to a value that the word itself gives: the field,
// the value, and whether a change of it marks the tags for reopening.
struct Setting
{
    int field = -1;
    long long value = 0;
    bool marks = true;
};

int parameterAfter(std::string_view w, size_t prefix)
{
    int n = 0;
    return parseInteger(w.substr(prefix), n) ? n : 0;
}

Setting settingOf(std::string_view w)
{
    auto oneOf = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (w == word)
                return true;
        return false;
    };
    if (w == "b" || w == "b0")
        return {0, w == "b", true};
    if (w == "i" || w == "i0")
        return {1, w == "i", true};
    if (oneOf({"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulwave"}))
        return {2, 1, true};
    if (w == "ulnone" || w == "ul0")
        return {2, 0, true};
    if (w == "super" || startsWith(w, "up"))
        return {3, 1, true};
    if (w == "sub" || startsWith(w, "dn"))
        return {4, 1, true};
    if (w == "strike" || w == "strikedl")
        return {5, 1, true};
    if (w == "strike0" || w == "strikedl0")
        return {5, 0, true};
    if (w == "v" || w == "v0")
        return {6, w == "v", false};
    if (w == "caps" || w == "caps0")
        return {7, w == "caps", false};
    if (w == "qc")
        return {8, 1, false};
    if (w == "qr")
        return {9, 1, false};
    if (w.size() > 1 && w[0] == 'f' && isDigit(w[1]))
        return {10, parameterAfter(w, 1), true};
    if (w.size() > 1 && w[0] == 'f' && w[1] == 's')
        return {11, parameterAfter(w, 2) / 2, true};
    return {};
}

constexpr int kFields = 12;

// The words that make the reader, a table or a skipped group read the text after them as
// something else than words in a row: from such a word on, a definition is kept as it stands.
bool readsWhatFollows(std::string_view w)
{
    static const char* const kWords[] = {
        "bkmkstart",  "bkmkend", "filetbl",   "footer",   "footerf",
        "footnote",   "header",  "headerf",   "info",     "levelnumbers",
        "leveltext",  "list",    "listlevel", "listname", "listoverridetable",
        "listtable",  "pict",    "pntext",    "pntxta",   "pntxtb",
        "revtbl",     "sp",      "template",  "fonttbl",  "colortbl",
        "stylesheet",
    };
    for (const char* word : kWords)
        if (w == word)
            return true;
    return startsWith(w, "bin") || (w.size() > 1 && w[0] == 's' && isDigit(w[1]));
}

// The first occurrence of what in text, in time linear in both (a definition may be long and
// repeat itself).
size_t findLinear(std::string_view text, std::string_view what)
{
    if (what.empty())
        return 0;
    std::vector<size_t> border(what.size(), 0);
    for (size_t i = 1, k = 0; i < what.size(); ++i) {
        while (k > 0 && what[i] != what[k])
            k = border[k - 1];
        if (what[i] == what[k])
            ++k;
        border[i] = k;
    }
    for (size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != what[k])
            k = border[k - 1];
        if (text[i] == what[k])
            ++k;
        if (k == what.size())
            return i + 1 - what.size();
    }
    return npos;
}

} // namespace

const std::array<std::string_view, 6> kCleanedTexts = {"\\widctlpar", "\\adjustright", "\\nowidctlpar",
                                                       "\\keepn",     "\\cgrid",       "\\widctl"};
const std::array<std::string_view, 12> kCleanedWords = {"\\sbasedon", "\\snext",   "\\sa",    "\\sb",
                                                        "\\lang",     "\\slmult",  "\\sl",    "\\outlinelevel",
                                                        "\\kerning",  "\\expndtw", "\\expnd", "\\tx"};

std::string compactStyleDefinition(std::string_view definition)
{
    // Split into tokens: a control word with its parameter, or any other single character.
    struct Token
    {
        std::string_view text;
        Setting setting;
    };
    std::vector<Token> tokens;
    size_t keptFrom = definition.size(); // from here on the text stays as it is
    for (size_t i = 0; i < definition.size();) {
        if (definition[i] == '\\' && i + 1 < definition.size() && definition[i + 1] >= 'a' &&
            definition[i + 1] <= 'z') {
            size_t j = i + 1;
            while (j < definition.size() && isWordChar(definition[j]))
                ++j;
            const std::string_view word = definition.substr(i + 1, j - i - 1);
            if (readsWhatFollows(word)) {
                keptFrom = i;
                break;
            }
            tokens.push_back({definition.substr(i, j - i), settingOf(word)});
            i = j;
        } else if (definition[i] == '\\' || definition[i] == '{' || definition[i] == '}') {
            keptFrom = i; // a symbol or destination, or a group
            break;
        } else {
            tokens.push_back({definition.substr(i, 1), Setting{}});
            ++i;
        }
    }
    // In a run of setting words, each field keeps its last word and, when a change of it marks the
    // tags, the last word before that which sets another value: the field ends with the same value,
    // and it changed on the way exactly when it did before (a run that sets two values changes it
    // at least once, one that sets a single value only when that differs from where it started).
    // Fields do not depend on each other, so the other words of the run can go.
    struct Field
    {
        bool seen = false;
        long long last = 0;
        bool otherKept = false;
    };
    std::array<Field, kFields> fields{};
    std::vector<bool> keep(tokens.size(), true);
    for (size_t k = tokens.size(); k-- > 0;) {
        const Setting& setting = tokens[k].setting;
        if (setting.field < 0) {
            fields = {};
            continue;
        }
        Field& field = fields[setting.field];
        if (!field.seen) {
            field.seen = true;
            field.last = setting.value;
        } else if (setting.marks && !field.otherKept && setting.value != field.last) {
            field.otherKept = true;
        } else {
            keep[k] = false;
        }
    }
    std::string compact;
    compact.reserve(definition.size());
    for (size_t k = 0; k < tokens.size(); ++k)
        if (keep[k])
            compact.append(tokens[k].text);
    compact.append(definition.substr(keptFrom));
    return compact;
}

bool isCleanStyleDefinition(std::string_view definition)
{
    for (const std::string_view text : kCleanedTexts)
        if (definition.find(text) != npos)
            return false;
    for (const std::string_view word : kCleanedWords)
        if (definition.find(word) != npos)
            return false;
    return true;
}

bool cleaningStaysAfter(std::string_view definition)
{
    const size_t lastBackslash = definition.rfind('\\');
    if (lastBackslash == npos)
        return true;
    const std::string_view tail = definition.substr(lastBackslash);
    auto beginsWithTail = [&](std::string_view text) { return text.size() > tail.size() && startsWith(text, tail); };
    for (const std::string_view text : kCleanedTexts)
        if (beginsWithTail(text))
            return false;
    for (const std::string_view word : kCleanedWords)
        if (beginsWithTail(word))
            return false;
    return true;
}

size_t findInDefinition(std::string_view definition, std::string_view base)
{
    return findLinear(definition, base);
}

} // namespace rtf2html
