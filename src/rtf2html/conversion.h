#pragma once
// One conversion's state and its routines: the group reader, the header tables, the rendering of
// text, the control words and the tables. Everything but the font table (format.h) lives here and
// starts afresh with each conversion.

#include "rtf2html/format.h"
#include "rtf2html/htmlwriter.h"
#include "rtf2html/linebuffer.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace rtf2html {

// Whether word is one of the names of a word list.
template <size_t N> bool isOneOf(const std::string& word, const char* const (&names)[N])
{
    for (const char* name : names)
        if (word == name)
            return true;
    return false;
}

struct ss
{
    std::string Name;
    std::string Definition;
};

constexpr int kMaxStyle = 300;
constexpr int kLevels = 9;
constexpr int kMarginThresholds = 21;
constexpr int ListMarginStep = 285;

// What a style's definition may cost: the text of its own entries and of the styles it is based on.
struct StyleCost
{
    size_t ownText = 0;
    std::bitset<kMaxStyle + 1> bases;
    bool basedOnItself = false;
    bool clean = true; // the definition holds nothing that cleaning deletes
};

class Conversion
{
public:
    Conversion(std::string rtf, HtmlSink& out, const std::vector<std::string>& Options);

    // Reads the whole input; throws what ends the conversion early. finish() writes the tail.
    void run();
    void finish();

    // The routines below are the converter's own; they are public so that tests can drive them.
    std::string RenderText(std::string_view Text, format& F);
    std::string ApplyControlWord(const std::string& Word, format& F);
    void CloseLists();
    std::string OpenFormatTags(const format& F);
    std::string FontNameOf(int FontNumber) const;
    void ReadFontTable();
    void ReadColorTable();
    void ReadStyleSheet();
    static std::string ColorEntryToHtml(std::string_view Entry);
    static std::string MergeStyleDefinition(std::string Base, std::string Definition);
    static void RemoveControlWord(std::string_view Word, std::string& Text);

    HtmlWriter& writer() { return writer_; }
    LineBuffer& lineBuffer() { return LineBuffer_; }
    RtfInput& input() { return input_; }
    format& currentFormat() { return format_; }
    const std::vector<std::string>& colors() const { return ColorList; }
    const ss& style(int n) const { return StyleTable[n]; }
    int tocStyle(int level) const { return TocStyles[level - 1]; }
    int headingStyle(int level) const { return HeadingStyles[level - 1]; }
    long long listCounter() const { return ListCounter; }
    int openListLevels() const { return OpenListLevels; }
    const std::string& numberText() const { return NumberText; }

private:
    void ConvertGroup();
    void readControlWord(size_t& i, format& F);
    void expandStyle(const std::string& word);
    void readNumberingGroup(size_t at);
    void readStyleEntry(size_t& p, bool numbered, bool inputEndedAtStart);
    std::string mergeWithinCost(int N, StyleCost& cost, int baseSlot, const std::string& Base,
                                const std::string& Definition);
    void styleNameLevels(const std::string& name, int N);
    void refill();
    void emit(std::string_view text) { writer_.EmitHtml(text); }
    void closeTocLink();
    void endLevel(const format& saved);
    void paragraphEnd(format& F, std::string& html);
    void margin(long long N, std::string& html);
    void ConvertTable();

    RtfInput input_;
    HtmlWriter writer_;
    LineBuffer LineBuffer_;
    bool InputEnded = false;
    bool noFonts_ = false;
    bool optimize_ = false;

    std::vector<std::string> ColorList;
    std::array<ss, kMaxStyle + 1> StyleTable;
    std::array<StyleCost, kMaxStyle + 1> styleCosts_;
    // Each style's definition as the reader takes it in place of a reference: shortened to what
    // reads the same, made at the first reference after the style sheet changed it.
    std::array<std::optional<std::string>, kMaxStyle + 1> expansions_;
    std::array<int, kLevels> TocStyles;
    std::array<int, kLevels> HeadingStyles;
    std::array<int, kLevels> TocCounters{};
    std::array<int, kLevels> HeadingCounters{};
    std::array<int, kMarginThresholds> MarginThresholds{};

    TagStackType TagStack;
    format format_;
    bool FormatChanged = false;
    bool ParagraphStart = true;
    long long MarginTotal = 0;
    bool FirstMarginPending = true;
    int OpenListLevels = 0;
    bool InBulletItem = false;
    bool ListItemPending = false;
    bool BulletSeen = false;
    bool NumberedParagraph = false;
    bool NumberStyleSeen = false;
    // Wider than the start number it counts on from, so that the paragraphs after a start number
    // of the largest integer are numbered on.
    long long ListCounter = -1;
    std::string TextBeforeNumber;
    std::string TextAfterNumber;
    std::string NumberText;
    bool BookmarkDone = false;
    bool TocEntry = false;
    bool TocLinkPending = false;
    bool TocLinkOpen = false;
    int TocLevel = 0;
    bool HeadingPending = false;
    int HeadingLevel = 0;

    // Formats saved at each open group of the reader, the innermost last.
    std::vector<format> openGroups_;
    // Style references met inside the definitions that earlier references put in front: bounds a
    // style that refers to itself.
    int styleNesting_ = 0;
};

// Reads a decimal integer as the run-time library does: an optional sign, digits, nothing else,
// within 32 bits. False when the text is no such number.
bool parseInteger(std::string_view text, int& value);

} // namespace rtf2html
