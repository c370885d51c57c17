#pragma once
// String replacing shared by the converter and its HTML optimiser.

#include <string>
#include <string_view>
#include <vector>

namespace rtf2html {

// S with every occurrence of Pattern replaced, left to right and without overlap; a replacement is
// never searched again, and an empty Pattern changes nothing.
std::string ReplaceString(std::string_view Pattern, std::string_view Replacement, std::string_view S);

// The pairs applied one after another; arrays of different lengths leave S unchanged.
std::string ReplaceStrings(const std::vector<std::string>& Patterns, const std::vector<std::string>& Replacements,
                           std::string_view S);

// Deletes every occurrence of Pattern from S in place (ReplaceString with an empty replacement).
// Returns the position of the first deletion, or npos when nothing was deleted.
size_t deleteAll(std::string& S, std::string_view Pattern);

} // namespace rtf2html
