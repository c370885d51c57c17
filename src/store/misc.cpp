/*
 * Sets the store's globals up at program start and empties the glyph table at the end; a glyph
 * that fails to load stops the start before the defaults and the program folder are set.
 */
#include "store/misc.h"

// The resources live in this static library; their registration must be pulled in by name.
static void initGlyphResources()
{
    Q_INIT_RESOURCE(glyphs);
}

TNoteRecord DefaultNote = InitialDefaultNote();
bool OpenWithOptions = false;
std::array<QImage, kGlyphCount> GlyphTable;

TNoteRecord InitialDefaultNote()
{
    TNoteRecord rec;
    rec.Category = "Other";
    rec.FontName = "Verdana";
    rec.FontSize = 8;
    rec.FontColor = 0;
    rec.Width = 310;
    rec.Height = 300;
    rec.Left = -1;
    rec.Top = -1;
    return rec;
}

void MiscInitialization(const ProgramFolder& programFolder)
{
    initGlyphResources();
    OpenWithOptions = false;
    for (int i = 0; i < kGlyphCount; ++i) {
        const QString resource = QStringLiteral(":/glyphs/BITMAP_%1").arg(i + 1);
        QImage image(resource, "XPM");
        if (image.isNull())
            throw std::runtime_error("Cannot load the button glyph " + resource.toStdString());
        // The XPM loader picks an indexed or a 32-bit format by the number of colours; converting
        // gives every glyph the same pixel layout.
        GlyphTable[size_t(i)] = image.convertToFormat(QImage::Format_RGB888);
    }
    DefaultNote = InitialDefaultNote();
    SetProgramFolder(programFolder);
}

void MiscFinalization()
{
    for (QImage& image : GlyphTable)
        image = QImage();
}
