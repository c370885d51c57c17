// Rendering text with its format: tags are opened lazily, closed and reopened in a fixed order.

#include "rtf2html/conversion.h"

#include "platform/core/ascii.h"

namespace rtf2html {

namespace {

// A character code as two hexadecimal digits with its entity, and the entity used under capitals.
// The comparison is exact, so a code written with capital digits misses this table and goes
// through HexToAnsiChar.
struct Entity
{
    const char* code;
    const char* html;
    const char* capital;
};

const Entity kEntities[] = {
    {"c4", "&Auml;", "&Auml;"},   {"d6", "&Ouml;", "&Ouml;"},     {"dc", "&Uuml;", "&Uuml;"},
    {"e4", "&auml;", "&Auml;"},   {"f6", "&ouml;", "&Ouml;"},     {"fc", "&uuml;", "&Uuml;"},
    {"df", "&szlig;", "&szlig;"}, {"b7", "&middot;", "&middot;"},
};

struct Placeholder
{
    const char* text;
    const char* html;
};

const Placeholder kPlaceholders[] = {
    {"&tab;", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"},
    {"&quote;", "'"},
    {"&dblquote;", "\""},
    {"&emspace;", "&nbsp;&nbsp;"},
    {"&enspace;", "&nbsp;"},
    {"&emdash;", "--"},
    {"&endash;", "-"},
    {"&nbsp;", "&nbsp;"},
};

// The characters that are markup stay text on the page: true when c was one, written as its entity.
bool appendIfMarkup(std::string& s, char c)
{
    switch (c) {
    case '<':
        s += "&lt;";
        return true;
    case '>':
        s += "&gt;";
        return true;
    case '&':
        s += "&amp;";
        return true;
    default:
        return false;
    }
}

// The length of text decides its meaning: one character is literal, two are a hexadecimal code,
// and anything longer is a placeholder. Literal text must therefore come one character at a time.
// A longer name that is not known adds nothing.
void appendText(std::string& s, std::string_view text, const format& F)
{
    if (text.size() == 1) {
        const char c = text[0];
        if (appendIfMarkup(s, c))
            return;
        if (F.Caps)
            s += ascii::toUpper(c);
        else
            s += c;
        return;
    }
    if (text.size() == 2) {
        for (const Entity& e : kEntities)
            if (text == e.code) {
                s += F.Caps ? e.capital : e.html;
                return;
            }
        // A code is text from outside like any other character, markup included.
        const std::string c = HexToAnsiChar(text);
        if (c.size() != 1 || !appendIfMarkup(s, c[0]))
            s += c;
        return;
    }
    if (text == "&pict;") {
        s += "<P>[*** picture ***]<P>";
        return;
    }
    // What follows "&&" is ready-made HTML: it is added without escaping or capitals, so "&&<HR>"
    // gives "<HR>".
    if (text.compare(0, 2, "&&") == 0) {
        s.append(text.substr(2));
        return;
    }
    for (const Placeholder& p : kPlaceholders)
        if (text == p.text) {
            s += p.html;
            return;
        }
}

} // namespace

// Each tag is pushed on TagStack together with its closing tag, which is what lets CloseAllTags
// end them later. "none" and negative numbers mean that the attribute is not set.
std::string Conversion::OpenFormatTags(const format& F)
{
    std::string result;
    auto open = [&](std::string tag, const char* close) {
        result += tag;
        PushTag(TagStack, std::move(tag), close);
    };
    if (F.Bold)
        open("<B>", "</B>");
    if (F.Italic)
        open("<I>", "</I>");
    if (F.Underline)
        open("<U>", "</U>");
    if (F.Subscript)
        open("<SUB>", "</SUB>");
    if (F.Superscript)
        open("<SUP>", "</SUP>");
    if (F.Strike)
        open("<S>", "</S>");
    if (F.Color != "none")
        open("<FONT COLOR=\"" + F.Color + "\">", "</FONT>");
    if (F.FontNumber >= 0)
        open("<FONT FACE=\"" + FontNameOf(F.FontNumber) + "\">", "</FONT>");
    if (F.Size >= 0)
        open(FontSizeTag(F.Size), "</FONT>");
    return result;
}

// A number without a slot falls back to the name in the table's last slot.
std::string Conversion::FontNameOf(int FontNumber) const
{
    const FontTableType& table = FontTable();
    for (const font& slot : table)
        if (slot.Number == FontNumber)
            return slot.Name;
    return table[kFontSlots - 1].Name;
}

// Returns the text preceded by whatever tags have become due. Format tags are closed first, then
// the alignment block opens, then the tags reopen inside it, so that they nest. Both flags are
// cleared afterwards: in bold, "a" gives "<B>a" and a following "b" just "b".
std::string Conversion::RenderText(std::string_view Text, format& F)
{
    std::string S;
    if (FormatChanged)
        S = CloseAllTags(TagStack);
    if (ParagraphStart) {
        if (F.Center)
            S += "<CENTER>";
        else if (F.Right)
            S += "<DIV ALIGN=right>";
    }
    if (FormatChanged || ParagraphStart)
        S += OpenFormatTags(F);
    ParagraphStart = false;
    FormatChanged = false;
    if (TocEntry && TocLinkPending && TocLevel >= 1 && TocLevel <= kLevels) {
        TocLinkOpen = true;
        TocLinkPending = false;
        // Links and headings meet by counting: the third entry of level 2 points to "#2-3", and
        // the third heading of level 2 is named "2-3". Each counter must advance once per entry or
        // heading, or later links go astray.
        const int n = ++TocCounters[TocLevel - 1];
        S += "<A HREF=\"#" + std::to_string(TocLevel) + "-" + std::to_string(n) + "\">";
    }
    const bool heading = HeadingPending && HeadingLevel >= 1 && HeadingLevel <= kLevels;
    if (heading) {
        const int n = ++HeadingCounters[HeadingLevel - 1];
        S += "<A NAME=\"" + std::to_string(HeadingLevel) + "-" + std::to_string(n) + "\">";
    }
    // Hidden text is left out only here; the tags, counters and flags above have already taken
    // effect.
    if (!F.Hidden)
        appendText(S, Text, F);
    if (heading) {
        S += "</A>";
        HeadingPending = false;
    }
    return S;
}

} // namespace rtf2html
