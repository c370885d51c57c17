/*
 * Replaces or deletes fixed substrings, either by building a new string or, in deleteAll, by
 * closing the gaps within the given one.
 */
#include "rtf2html/mdfuncs.h"

#include <algorithm>

namespace rtf2html {

std::string ReplaceString(std::string_view Pattern, std::string_view Replacement, std::string_view S)
{
    // An empty pattern would be found at from again and again, and the loop would not end.
    if (Pattern.empty())
        return std::string(S);
    std::string result;
    result.reserve(S.size());
    size_t from = 0;
    for (size_t at = S.find(Pattern); at != std::string_view::npos; at = S.find(Pattern, from)) {
        result.append(S.substr(from, at - from));
        result.append(Replacement);
        from = at + Pattern.size();
    }
    result.append(S.substr(from));
    return result;
}

std::string ReplaceStrings(const std::vector<std::string>& Patterns, const std::vector<std::string>& Replacements,
                           std::string_view S)
{
    std::string w(S);
    if (Patterns.size() != Replacements.size())
        return w;
    // Each pair works on the result of the one before: a to b followed by b to c turns a into c.
    for (size_t i = 0; i < Patterns.size(); ++i)
        w = ReplaceString(Patterns[i], Replacements[i], w);
    return w;
}

size_t deleteAll(std::string& S, std::string_view Pattern)
{
    if (Pattern.empty())
        return std::string::npos;
    size_t at = S.find(Pattern);
    if (at == std::string::npos)
        return at;
    // One pass does not find a pattern that a deletion has just joined together: deleting ab from
    // aabb leaves ab, so a caller who wants none left must repeat the call.
    const size_t first = at;
    // Compact in place: copy the kept stretches down over the deleted ones.
    size_t write = at;
    size_t read = at + Pattern.size();
    for (;;) {
        size_t next = S.find(Pattern, read);
        size_t end = next == std::string::npos ? S.size() : next;
        // write stays below read, so the forward copy does not disturb text still to be searched.
        std::copy(S.begin() + read, S.begin() + end, S.begin() + write);
        write += end - read;
        if (next == std::string::npos)
            break;
        read = next + Pattern.size();
    }
    S.resize(write);
    return first;
}

} // namespace rtf2html
