#pragma once
// Helpers of the style sheet that keep a style's definition, and the cost of reading it, to the
// size of the text that defines it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rtf2html {

// A definition that reads as the given one does (the same format, state and output, wherever the
// reader meets it) with the words that only set a format field dropped where a later word of the
// same run of such words makes them make no difference: "\b\i\b" becomes "\i\b", "\fs20\fs22\fs24"
// becomes "\fs22\fs24". From the first word that makes the reader take the text after it for
// something else (a skipped group, a symbol) on, the definition is kept as it stands.
std::string compactStyleDefinition(std::string_view definition);

// What cleaning a style definition (MergeStyleDefinition) takes out of it: these texts wherever
// they stand, in this order, then these control words with their parameters.
extern const std::array<std::string_view, 6> kCleanedTexts;
extern const std::array<std::string_view, 12> kCleanedWords;

// Whether cleaning (MergeStyleDefinition) would find nothing to delete in the definition.
bool isCleanStyleDefinition(std::string_view definition);

// Whether a clean definition stays clean whatever clean text is put after it: its last word is
// not the beginning of a text that cleaning deletes.
bool cleaningStaysAfter(std::string_view definition);

// Where base first occurs in definition (npos when it does not), in time linear in both.
size_t findInDefinition(std::string_view definition, std::string_view base);

} // namespace rtf2html
