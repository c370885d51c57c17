#pragma once
// The control words the RTF layer knows, and the kinds of list numbering it tells apart.

#include <cstdint>
#include <string_view>

namespace rtf::detail {

enum class Word : std::uint8_t
{
    Unknown,
    // destinations handled specially
    Fonttbl,
    Colortbl,
    Stylesheet,
    Listtable,
    Listoverridetable,
    Pn,
    Upr,
    Ud,
    Object,
    Result,
    Fldrslt,
    SkipDestination,
    // text and symbols
    Par,
    Line,
    Tab,
    Cell,
    Row,
    NestCell,
    NestRow,
    Sect,
    Page,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Emdash,
    Endash,
    Emspace,
    Enspace,
    Qmspace,
    Zwj,
    Zwnj,
    Ltrmark,
    Rtlmark,
    // decoding
    U,
    Uc,
    Bin,
    Ansicpg,
    Ansi,
    Mac,
    Pc,
    Pca,
    Deff,
    F,
    Fcharset,
    Cpg,
    V,
    // character formatting
    Plain,
    B,
    I,
    Ul,
    Ulnone,
    Strike,
    Super,
    Sub,
    Nosupersub,
    Caps,
    Scaps,
    Fs,
    Cf,
    Cb,
    Highlight,
    // paragraph formatting
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    S,
    Cs,
    Ls,
    Ilvl,
    Intbl,
    // tables of colours, lists and paragraph numbering
    Red,
    Green,
    Blue,
    List,
    Listid,
    Levelnfc,
    Pnlvlblt,
    Pnlvlbody,
    Pnlvlcont,
    Pnlvl,
    Pndec,
    Pnucltr,
    Pnlcltr,
    Pnucrm,
    Pnlcrm,
};

// The word of a control word's name; Word::Unknown for names the layer does not know, and
// Word::SkipDestination for destinations whose content is never text of the document.
Word lookupWord(std::string_view name);

// The character a symbol word stands for (\\emdash, \\lquote, ...); 0 for every other word.
char16_t symbolOf(Word word);

enum class ListKind : std::uint8_t
{
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

} // namespace rtf::detail
