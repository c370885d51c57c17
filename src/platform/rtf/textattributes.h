#pragma once
// Character attributes of the rich editor as the note window exchanges them (selection attributes,
// the font dialog, the note's font). Colours are 0x00BBGGRR: red in the lowest byte.

#include <QFlags>
#include <QString>

#include <cstdint>

struct TextAttributes
{
    enum Field
    {
        Bold = 0x01,
        Italic = 0x02,
        Underline = 0x04,
        FontName = 0x08,
        Size = 0x10,
        Color = 0x20,
        Charset = 0x40,
        StrikeOut = 0x80,
        All = 0xff
    };
    Q_DECLARE_FLAGS(Fields, Field)

    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString fontName;
    int size = 10;           // points
    std::uint32_t color = 0; // 0x00BBGGRR
    int charset = 1;         // the character set number of RTF's \fcharset and the Windows font APIs

    bool operator==(const TextAttributes& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strikeOut == o.strikeOut &&
               fontName == o.fontName && size == o.size && color == o.color && charset == o.charset;
    }
    bool operator!=(const TextAttributes& o) const { return !(*this == o); }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TextAttributes::Fields)
