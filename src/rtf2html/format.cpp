/*
 * Supplies the operations the conversion needs on a format (reset, compare, copy), the stack that
 * closes inline HTML elements in the reverse of their opening order, and small text helpers for
 * sizes and hexadecimal codes. The table state is kept apart: comparing and copying leave it out,
 * and of the resets here only the full one clears it. The font table is the one piece of state
 * here that outlives a call.
 */
#include "rtf2html/format.h"

#include "rtf2html/linebuffer.h"

#include <algorithm>

namespace rtf2html {

void ResetFormat(format& F, std::string_view Scope)
{
    const bool text = Scope == "text" || Scope == "all";
    const bool par = Scope == "par" || Scope == "all";
    if (text) {
        F.Hidden = F.Caps = F.Bold = F.Italic = F.Underline = F.Superscript = F.Subscript = F.Strike = 0;
        F.FontNumber = -1;
        F.Color = "none";
        F.Size = -1;
    }
    if (par)
        F.Right = F.Center = 0;
    // A "par" reset leaves the table state alone, so resetting a paragraph inside a cell does not
    // end its table.
    if (Scope == "all")
        F.TableState = TableEnded;
}

bool FormatsDiffer(const format& A, const format& B)
{
    return A.Hidden != B.Hidden || A.Caps != B.Caps || A.Bold != B.Bold || A.Italic != B.Italic ||
           A.Underline != B.Underline || A.Superscript != B.Superscript || A.Subscript != B.Subscript ||
           A.Strike != B.Strike || A.FontNumber != B.FontNumber || A.Color != B.Color || A.Size != B.Size ||
           A.Right != B.Right || A.Center != B.Center;
}

void CopyFormat(format& Dst, const format& Src)
{
    const int32_t state = Dst.TableState;
    Dst = Src;
    Dst.TableState = state;
}

void PushTag(TagStackType& Stack, std::string Open, std::string Close)
{
    Stack.push_back({std::move(Open), std::move(Close)});
}

void PopTag(TagStackType& Stack)
{
    Stack.pop_back();
}

std::string CloseAllTags(TagStackType& Stack)
{
    std::string result;
    while (!Stack.empty()) {
        const std::string& close = Stack.back().Close;
        // A closing text that starts as a FONT end tag is written as the bare end tag, whatever
        // else was stored after the name.
        result += close.compare(0, 6, "</FONT") == 0 ? std::string("</FONT>") : close;
        PopTag(Stack);
    }
    return result;
}

std::string FontSizeTag(int Size)
{
    const char* step = Size <= 8    ? "-2"
                       : Size <= 11 ? "-1"
                       : Size == 12 ? "+0"
                       : Size <= 15 ? "+1"
                       : Size <= 20 ? "+2"
                       : Size <= 28 ? "+3"
                                    : "+4";
    return std::string("<FONT SIZE=") + step + ">";
}

std::string ByteToHex(int Value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Clamping keeps both digit lookups in range: 171 gives digits 10 and 11, so "AB".
    Value = std::clamp(Value, 0, 255);
    return {digits[Value / 16], digits[Value % 16]};
}

std::string HexToAnsiChar(std::string_view Code)
{
    return std::string(1, static_cast<char>(HexToInt(Code)));
}

FontTableType& FontTable()
{
    static FontTableType table;
    return table;
}

} // namespace rtf2html
