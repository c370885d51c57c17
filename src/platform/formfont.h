#pragma once
// The fonts the forms are laid out for: Verdana, Tahoma and MS Sans Serif at the sizes the forms
// give, in points or in pixels. The layouts are in pixels for a 96-dpi screen, so a size in points
// becomes the pixel height it has there (8 pt = 11 px) whatever the screen's dpi, and the text keeps
// fitting its controls.
//
// Where the named fonts are missing, free fonts of like metrics stand in for them (also for a note
// whose font is one of these names): DejaVu Sans for Verdana (the same widths, a shorter line),
// DejaVu Sans Condensed for the narrower Tahoma, Liberation Sans for MS Sans Serif.

#include <QFont>

namespace formfont {

// A font size with its unit.
class Size
{
public:
    static constexpr Size points(int points) { return Size((points * 96 + 36) / 72); }
    static constexpr Size pixels(int pixels) { return Size(pixels); }
    constexpr int pixelSize() const { return m_pixels; }

private:
    constexpr explicit Size(int pixels) : m_pixels(pixels) {}
    int m_pixels;
};

enum class Face
{
    Verdana,
    Tahoma,
    MsSansSerif
};

QFont font(Face face, Size size, bool bold = false);

inline QFont verdana(Size size = Size::points(8), bool bold = false)
{
    return font(Face::Verdana, size, bold);
}
inline QFont tahoma(Size size = Size::points(8), bool bold = false)
{
    return font(Face::Tahoma, size, bold);
}
inline QFont msSansSerif(Size size = Size::points(8), bool bold = false)
{
    return font(Face::MsSansSerif, size, bold);
}

// Registers the stand-ins as substitutes of the three names, for every QFont of the program;
// calling it again does nothing. font() calls it.
void registerSubstitutes();

} // namespace formfont
