/*
 * Checks the store's global state at start-up and shutdown, and the note record built from the
 * initial defaults. The first test spoils two globals, runs the initialization on a temporary
 * folder, then reads back the defaults, the flag and the glyph table before finalization empties
 * that table. The second sets only the program folder and fills a record directly, so it does not
 * rely on the first having run.
 */
#include "storetestsupport.h"

namespace {

TEST(StoreGlobals, StartUpSetsTheDefaultsTheFlagAndTheGlyphs)
{
    // Set to values that differ from the expected ones, so the checks below fail if initialization
    // leaves either alone.
    OpenWithOptions = true;
    DefaultNote.Category = "changed";
    QTemporaryDir dir;
    MiscInitialization(ProgramFolder(dir.path(), QStringLiteral("quillory")));

    EXPECT_FALSE(OpenWithOptions);
    EXPECT_EQ(NotesFolder(), dir.path() + QStringLiteral("/Notes/"));

    EXPECT_EQ(DefaultNote.Category, QByteArray("Other"));
    EXPECT_EQ(DefaultNote.FontName, QByteArray("Verdana"));
    EXPECT_EQ(DefaultNote.FontSize, 8);
    EXPECT_EQ(DefaultNote.FontColor, 0u);
    EXPECT_EQ(DefaultNote.Width, 310);
    EXPECT_EQ(DefaultNote.Height, 300);
    EXPECT_EQ(DefaultNote.Left, -1);
    EXPECT_EQ(DefaultNote.Top, -1);
    EXPECT_FALSE(DefaultNote.RolledUp || DefaultNote.OnTop || DefaultNote.Toolbar || DefaultNote.RichText ||
                 DefaultNote.Encrypted);
    EXPECT_EQ(DefaultNote.Reserved, 0);
    EXPECT_TRUE(DefaultNote.FileName.isEmpty());
    EXPECT_TRUE(DefaultNote.Name.isEmpty());
    EXPECT_EQ(DefaultNote.Created, 0);
    EXPECT_EQ(DefaultNote.Created2, 0);
    EXPECT_FALSE(DefaultNote.hasBody());

    for (int i = 0; i < kGlyphCount; ++i) {
        const QImage& glyph = GlyphTable[size_t(i)];
        // Must be an ASSERT: it leaves the test before pixel() is called on a null image.
        ASSERT_FALSE(glyph.isNull()) << "BITMAP_" << i + 1;
        // Index 9, labelled BITMAP_10 in messages, is the one glyph 15 pixels wide.
        EXPECT_EQ(glyph.size(), QSize(i == 9 ? 15 : 16, 16)) << "BITMAP_" << i + 1;
        EXPECT_EQ(glyph.format(), QImage::Format_RGB888);
        // A picture, not a blank: the motif stands out from the panel colour of the corner.
        const QRgb panel = glyph.pixel(0, glyph.height() - 1);
        int drawn = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                drawn += glyph.pixel(x, y) != panel;
        // Of 256 pixels in a 16x16 glyph, at least 21 must differ from the corner.
        EXPECT_GT(drawn, 20) << "BITMAP_" << i + 1;
    }
    // The on and off states differ.
    EXPECT_NE(GlyphTable[0], GlyphTable[1]);
    EXPECT_NE(GlyphTable[2], GlyphTable[3]);
    EXPECT_NE(GlyphTable[4], GlyphTable[5]);

    MiscFinalization();
    for (const QImage& glyph : GlyphTable)
        EXPECT_TRUE(glyph.isNull());
}

TEST(StoreGlobals, ANewNoteFromTheInitialDefaults)
{
    QTemporaryDir dir;
    SetProgramFolder(ProgramFolder(dir.path(), QStringLiteral("quillory")));
    TNoteRecord rec;
    InitNoteRecord(InitialDefaultNote(), rec);
    EXPECT_EQ(rec.Category, QByteArray("Other"));
    EXPECT_EQ(rec.FontName, QByteArray("Verdana"));
    EXPECT_EQ(rec.FontSize, 8);
    EXPECT_EQ(rec.FontColor, 0u);
    EXPECT_EQ(rec.Width, 310);
    EXPECT_EQ(rec.Height, 300);
    // Only the sign matters here, while the first test pins both defaults to -1.
    EXPECT_TRUE(rec.Left < 0 && rec.Top < 0);
    EXPECT_FALSE(rec.RichText || rec.Encrypted || rec.OnTop || rec.Toolbar || rec.RolledUp);
    EXPECT_TRUE(rec.FileName.startsWith(dir.path() + QStringLiteral("/Notes/")));
    EXPECT_TRUE(rec.FileName.endsWith(QStringLiteral(".note")));
    FreeNoteRecord(rec);
}

} // namespace
