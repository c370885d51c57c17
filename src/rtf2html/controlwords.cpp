// Control words: format changes, paragraph ends, margins as nested lists, special characters.

#include "rtf2html/conversion.h"
#include "rtf2html/r2hconv.h"

namespace rtf2html {

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    // With position 0 as the last place to look, rfind compares at the start alone and does not
    // search the rest.
    return s.rfind(prefix, 0) == 0;
}

bool isOneOf(const std::string& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s == w)
            return true;
    return false;
}

// The parameter after a prefix: 0 when missing or not a number.
int parameter(const std::string& word, size_t prefix)
{
    int n = 0;
    if (!parseInteger(std::string_view(word).substr(prefix), n))
        n = 0;
    return n;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Switches one flag of the format on or off; a change marks the tags for reopening.
void setFlag(uint8_t& flag, uint8_t value, bool& formatChanged)
{
    if (flag != value) {
        flag = value;
        formatChanged = true;
    }
}

} // namespace

// Closes what the paragraph opened, the inline tags before the alignment tags around them, and
// marks the format as changed so that the next text opens its tags again.
void Conversion::paragraphEnd(format& F, std::string& html)
{
    html += CloseAllTags(TagStack);
    if (F.Right)
        html += "</DIV>";
    if (F.Center)
        html += "</CENTER>";
    FormatChanged = true;
    TocLinkPending = true;
    ParagraphStart = true;
    // A bullet item ends without a line break. The next <LI> waits for the next plain character,
    // so a last paragraph end leaves no empty item behind.
    if (InBulletItem) {
        html += "</LI>";
        ListItemPending = true;
        return;
    }
    html += "<BR>";
    // -1 means no numbering. Otherwise the next paragraph's number is prepared here and printed by
    // ConvertGroup: after item 3 with "(" and ")" around it, NumberText becomes "(4)".
    if (ListCounter >= 0) {
        ++ListCounter;
        NumberText = TextBeforeNumber + std::to_string(ListCounter) + TextAfterNumber;
    }
    BookmarkDone = false;
}

// Turns the left margin into nested lists. Just the first call after a paragraph reset counts,
// with the first-line indent already in MarginTotal.
void Conversion::margin(long long N, std::string& html)
{
    if (!FirstMarginPending)
        return;
    MarginTotal += N;
    FirstMarginPending = false;
    // Opens one level per threshold that the total exceeds: one and a half steps pass the
    // thresholds 0 and 1 step and give two levels, while a total of 0 or less gives none. The
    // first test keeps the index inside the array.
    while (OpenListLevels <= kMarginThresholds - 1 && MarginThresholds[OpenListLevels] < MarginTotal) {
        ++OpenListLevels;
        html += "<UL>";
    }
}

// Changes F and the paragraph state for one word and returns the HTML to emit, often none. The
// order of the tests matters: whole words come before prefixes ("line" before "li"), and "fi"
// comes before "f", which would otherwise take it. An unknown word has no effect.
std::string Conversion::ApplyControlWord(const std::string& Word, format& F)
{
    std::string html;
    auto placeholder = [&](const char* text) {
        if (!F.Hidden)
            html = RenderText(text, F);
    };
    const std::string& w = Word;
    if (w == "plain") {
        ResetFormat(F, "text");
        FormatChanged = true;
        if (!TagStack.empty())
            html = CloseAllTags(TagStack);
    } else if (w == "pard" || w == "sectd") {
        // A paragraph reset also ends all list and numbering state. MarginTotal and
        // FirstMarginPending are set together so that margin() works again, and the lists are
        // closed because margin() can only add levels.
        ResetFormat(F, "par");
        NumberText.clear();
        TocEntry = false;
        MarginTotal = 0;
        FirstMarginPending = true;
        ListItemPending = false;
        BulletSeen = false;
        NumberStyleSeen = false;
        NumberedParagraph = false;
        ListCounter = -1;
        for (; OpenListLevels > 0; --OpenListLevels)
            html += "</UL>";
        InBulletItem = false;
    } else if (w == "v") {
        // Hidden and Caps, unlike the flags that go through setFlag, do not mark the format as
        // changed.
        F.Hidden = 1;
    } else if (w == "v0") {
        F.Hidden = 0;
    } else if (w == "caps") {
        F.Caps = 1;
    } else if (w == "caps0") {
        F.Caps = 0;
    } else if (w == "tab") {
        placeholder("&tab;");
    } else if (w == "qc") {
        F.Center = 1;
    } else if (w == "qr") {
        F.Right = 1;
    } else if (w == "par" || w == "sect") {
        paragraphEnd(F, html);
    } else if (w == "line") {
        html = "<BR>";
    } else if (w == "page") {
        html = "<BR><HR><BR>";
    } else if (w == "emdash") {
        placeholder("&emdash;");
    } else if (w == "endash") {
        placeholder("&endash;");
    } else if (w == "emspace") {
        placeholder("&emspace;");
    } else if (w == "enspace") {
        placeholder("&enspace;");
    } else if (w == "lquote" || w == "rquote") {
        placeholder("&quote;");
    } else if (w == "ldblquote" || w == "rdblquote") {
        placeholder("&dblquote;");
    } else if (w == "b") {
        setFlag(F.Bold, 1, FormatChanged);
    } else if (w == "b0") {
        setFlag(F.Bold, 0, FormatChanged);
    } else if (w == "i") {
        setFlag(F.Italic, 1, FormatChanged);
    } else if (w == "i0") {
        setFlag(F.Italic, 0, FormatChanged);
    } else if (isOneOf(w, {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulwave"})) {
        setFlag(F.Underline, 1, FormatChanged);
    } else if (w == "ulnone" || w == "ul0") {
        setFlag(F.Underline, 0, FormatChanged);
    } else if (w == "super" || startsWith(w, "up")) {
        setFlag(F.Superscript, 1, FormatChanged);
    } else if (w == "sub" || startsWith(w, "dn")) {
        setFlag(F.Subscript, 1, FormatChanged);
    } else if (w == "nosupersub") {
        if (F.Superscript || F.Subscript) {
            F.Superscript = F.Subscript = 0;
            FormatChanged = true;
        }
    } else if (w == "strike" || w == "strikedl") {
        setFlag(F.Strike, 1, FormatChanged);
    } else if (w == "strike0" || w == "strikedl0") {
        setFlag(F.Strike, 0, FormatChanged);
    } else if (startsWith(w, "li")) {
        // The digit test keeps out other words that begin with "li" and negative margins. Margins
        // open no lists inside a table.
        if (w.size() > 2 && isDigit(w[2]) && F.TableState == TableEnded)
            margin(parameter(w, 2), html);
    } else if (startsWith(w, "fi")) {
        // Counts only ahead of the first left margin: "fi-360" followed by "li720" makes a total
        // of 360.
        if (w.size() > 2 && (isDigit(w[2]) || w[2] == '-') && FirstMarginPending)
            MarginTotal += parameter(w, 2);
    } else if (startsWith(w, "f")) {
        if (w.size() > 1 && isDigit(w[1]) && !noFonts_) {
            const int n = parameter(w, 1);
            if (n != F.FontNumber) {
                F.FontNumber = n;
                FormatChanged = true;
            }
        } else if (w.size() > 1 && w[1] == 's') {
            // The parameter is in half points: "fs24" gives size 12, and "fs25" is cut to 12 as
            // well. Sizes still apply when fonts are switched off.
            const int size = parameter(w, 2) / 2;
            if (size != F.Size) {
                F.Size = size;
                FormatChanged = true;
            }
        }
    } else if (startsWith(w, "cf")) {
        const int n = parameter(w, 2);
        const int last = static_cast<int>(ColorList.size()) - 1;
        // A number past the table takes the last colour: with three colours, "cf7" uses index 2.
        // An empty table gives index -1, which ends the conversion with an error.
        const int index = n > last ? last : n;
        if (index < 0)
            throw ConvertError(ConvertError::ListIndex, "List index out of bounds (" + std::to_string(index) + ")");
        if (ColorList[index] != F.Color) {
            F.Color = ColorList[index];
            FormatChanged = true;
        }
    }
    return html;
}

void Conversion::CloseLists()
{
    std::string text;
    // While ListItemPending is set, paragraphEnd has already closed the last item, so a second
    // </LI> is not written.
    if (InBulletItem && !ListItemPending)
        text += "</LI>";
    for (; OpenListLevels > 0; --OpenListLevels)
        text += "</UL>";
    emit(text);
}

} // namespace rtf2html
