// Style definitions kept to the size of the text that defines them: the cleaning of a definition,
// and its shortened form that reads the same.

#include "rtf2html/styledefinitions.h"

#include "rtf2html/mdfuncs.h"

#include <algorithm>
#include <unordered_set>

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

// Words that only set one field of the format to a value given by the word itself: read once
// more later in the same run of such words, an earlier one changes nothing that lasts (see
// compactStyleDefinition).
bool setsAFormatField(std::string_view w)
{
    static const char* const kSetters[] = {
        "b",       "b0",        "i",      "i0",     "ul",   "uld",   "uldash", "uldashd", "uldashdd",
        "uldb",    "ulth",      "ulwave", "ulnone", "ul0",  "super", "sub",    "strike",  "strikedl",
        "strike0", "strikedl0", "v",      "v0",     "caps", "caps0", "qc",     "qr",
    };
    for (const char* setter : kSetters)
        if (w == setter)
            return true;
    if (startsWith(w, "up") || startsWith(w, "dn"))
        return true;
    return w.size() > 1 && w[0] == 'f' && (isDigit(w[1]) || w[1] == 's');
}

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

// The texts that cleaning deletes, and the words it removes with their parameters.
const char* const kDeleted[] = {"\\widctlpar", "\\adjustright", "\\nowidctlpar", "\\keepn", "\\cgrid", "\\widctl"};
const char* const kRemovedWords[] = {"\\sbasedon", "\\snext",        "\\sa",      "\\sb",      "\\lang",  "\\slmult",
                                     "\\sl",       "\\outlinelevel", "\\kerning", "\\expndtw", "\\expnd", "\\tx"};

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

std::string compactStyleDefinition(std::string_view definition)
{
    // Split into tokens: a control word with its parameter, or any other single character.
    struct Token
    {
        std::string_view text;
        bool setter;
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
            tokens.push_back({definition.substr(i, j - i), setsAFormatField(word)});
            i = j;
        } else if (definition[i] == '\\' || definition[i] == '{' || definition[i] == '}') {
            keptFrom = i; // a symbol or destination, or a group
            break;
        } else {
            tokens.push_back({definition.substr(i, 1), false});
            ++i;
        }
    }
    // In a run of setting words, a word that the run repeats later is dropped: the later one sets
    // the same field to the same value, and whether the field changed in between is known from
    // the words that stay (every field's last value and the change of any field are as before).
    std::vector<bool> keep(tokens.size(), true);
    std::unordered_set<std::string_view> later;
    for (size_t k = tokens.size(); k-- > 0;) {
        if (!tokens[k].setter) {
            later.clear();
            continue;
        }
        keep[k] = later.insert(tokens[k].text).second;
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
    for (const char* text : kDeleted)
        if (definition.find(text) != npos)
            return false;
    for (const char* word : kRemovedWords)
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
    for (const char* text : kDeleted)
        if (beginsWithTail(text))
            return false;
    for (const char* word : kRemovedWords)
        if (beginsWithTail(word))
            return false;
    return true;
}

size_t findInDefinition(std::string_view definition, std::string_view base)
{
    return findLinear(definition, base);
}

} // namespace rtf2html
