#pragma once
// The current character and paragraph format, the stack of open HTML inline elements and the font
// table that the format's font numbers refer to.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtf2html {

enum TTableState : int32_t
{
    TableEnded = 0,
    FirstCell = 1,
    NextCell = 2,
    RowEnded = 3,
};

struct format
{
    uint8_t Hidden = 0;
    uint8_t Caps = 0;
    uint8_t Bold = 0;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t Superscript = 0;
    uint8_t Subscript = 0;
    uint8_t Strike = 0;
    int32_t FontNumber = -1;
    std::string Color = "none";
    int32_t Size = -1;
    uint8_t Right = 0;
    uint8_t Center = 0;
    int32_t TableState = TableEnded;
};

// Scope "text", "par" or "all"; any other text changes nothing.
void ResetFormat(format& F, std::string_view Scope);
// Every field but TableState.
bool FormatsDiffer(const format& A, const format& B);
void CopyFormat(format& Dst, const format& Src);

struct stackelem
{
    std::string Open;
    std::string Close;
};

// The open inline elements, the most recently opened last.
using TagStackType = std::vector<stackelem>;

void PushTag(TagStackType& Stack, std::string Open, std::string Close);
void PopTag(TagStackType& Stack);
// Empties the stack, innermost first, and returns the closing texts.
std::string CloseAllTags(TagStackType& Stack);

// "<FONT SIZE=...>" for a size in points.
std::string FontSizeTag(int Size);
// Two upper-case hexadecimal digits, the high one first (values outside 0..255 are clamped).
std::string ByteToHex(int Value);
// The one character whose code is the two-digit hexadecimal Code; throws the conversion error.
std::string HexToAnsiChar(std::string_view Code);

struct font
{
    std::string Name;
    int32_t Number = 0;
};

constexpr int kFontSlots = 201;
using FontTableType = std::array<font, kFontSlots>;

// The font table lives as long as the program: each conversion overwrites its slots from slot 0 as
// far as the document's font table goes, and a font number that this document does not define can
// still find a font of an earlier conversion. This is that one place.
FontTableType& FontTable();

} // namespace rtf2html
