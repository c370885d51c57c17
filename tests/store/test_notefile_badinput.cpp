/*
 * Feeds ReadNoteFile and LoadNoteFile files that are short, empty, random, missing or a folder,
 * and checks what is left in the record. Tests that start from before() can tell a field the read
 * left alone from one it set. Offsets in the bytes follow the header: a length byte and up to 255
 * characters of name at 0, the same for the category at 256, the width at 809 and the body from
 * 817.
 */
#include "storetestsupport.h"

#include "store/notefilecheck.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

class NoteFileBadInput : public StoreTest
{
protected:
    // A record whose every field differs from what the fixtures hold, to see which fields a read
    // overwrote.
    static TNoteRecord before()
    {
        TNoteRecord rec;
        rec.Name = "old name";
        // 13 + 60 = 73 characters, more than the 60 the short file claims for its category, so the
        // old bytes show where the file ran out.
        rec.Category = QByteArray("old category ") + QByteArray(60, 'o');
        rec.Reserved = 99;
        rec.Created = 1.5;
        rec.Created2 = 2.5;
        rec.FontName = "Old Font";
        rec.FontSize = 33;
        rec.FontColor = 0xABCDEF;
        rec.OnTop = true;
        rec.Left = 5;
        rec.Top = 6;
        rec.Width = 7;
        rec.Height = 8;
        rec.Body = NoteBody{"old body"};
        return rec;
    }
};

TEST_F(NoteFileBadInput, AShortFileFillsTheFieldsItReachesOnly)
{
    // 300 bytes: Name whole, then the first 44 bytes of the category field.
    QByteArray bytes(300, '\0');
    putCounted(bytes, 0, "Fixture name");
    bytes[256] = char(60); // says 60 characters, of which only 43 are in the file
    for (int i = 257; i < 300; ++i)
        bytes[i] = 'C';
    const QString path = folder() + QStringLiteral("short.note");
    writeBytes(path, bytes);

    TNoteRecord rec = before();
    ReadNoteFile(rec, path);
    EXPECT_EQ(rec.Name, QByteArray("Fixture name"));
    // The 43 characters read, then the record's own category bytes up to the length of 60.
    EXPECT_EQ(rec.Category, QByteArray(43, 'C') + before().Category.mid(43, 17));

    TNoteRecord expected = before();
    expected.Name = rec.Name;
    expected.Category = rec.Category;
    // This comparison leaves out Body and FileName, which the read sets even for an empty file, so
    // they are checked apart.
    expectSameHeaderFields(rec, expected);
    EXPECT_EQ(rec.Body, NoteBody{});
    EXPECT_EQ(rec.FileName, path);
}

TEST_F(NoteFileBadInput, ALengthByteOf255OverAShortFieldStaysInsideTheField)
{
    // The length byte promises 255 characters and only 99 follow, so 255 - 99 = 156 must come from
    // the rest of the name field and none from the category behind it.
    QByteArray bytes(100, 'N');
    bytes[0] = char(255);
    const QString path = folder() + QStringLiteral("len.note");
    writeBytes(path, bytes);
    TNoteRecord rec = before();
    ReadNoteFile(rec, path);
    ASSERT_EQ(rec.Name.size(), 255);
    EXPECT_EQ(rec.Name.left(99), QByteArray(99, 'N'));
    EXPECT_EQ(rec.Name.mid(99), QByteArray(156, '\0')); // the old name was shorter: its zero padding
    EXPECT_EQ(rec.Category, before().Category);
}

TEST_F(NoteFileBadInput, AFullHeaderOfMaximalLengthBytesReadsSafely)
{
    // Exactly the header, so every field is filled and nothing is left for the body. 0xFF counts
    // as true in a flag, and four of them make -1 in a signed 32-bit field.
    QByteArray bytes(817, char(0xFF));
    const QString path = folder() + QStringLiteral("ff.note");
    writeBytes(path, bytes);
    TNoteRecord rec = before();
    ReadNoteFile(rec, path);
    EXPECT_EQ(rec.Name, QByteArray(255, char(0xFF)));
    EXPECT_EQ(rec.FontName, QByteArray(255, char(0xFF)));
    EXPECT_EQ(rec.Reserved, -1);
    EXPECT_TRUE(rec.RolledUp && rec.OnTop && rec.Toolbar && rec.RichText && rec.Encrypted);
    EXPECT_EQ(rec.Height, -1);
    EXPECT_EQ(rec.Body, NoteBody{});
}

TEST_F(NoteFileBadInput, AnEmptyFileChangesNothingButTheBodyAndFileName)
{
    const QString path = folder() + QStringLiteral("zero.note");
    writeBytes(path, QByteArray());
    TNoteRecord rec = before();
    ReadNoteFile(rec, path);
    expectSameHeaderFields(rec, before());
    EXPECT_EQ(rec.Body, NoteBody{});
    EXPECT_EQ(rec.FileName, path);
}

TEST_F(NoteFileBadInput, ShortFilesLoadWithTheDefaultsForTheMissingFields)
{
    const QString path = folder() + QStringLiteral("tiny.note");
    // The literal is split because a, b and c are hex digits: "\x03abc" would be read as a single
    // escape.
    writeBytes(path, QByteArray("\x03"
                                "abc",
                                4));
    TNoteRecord rec;
    LoadNoteFile(path, rec);
    EXPECT_EQ(rec.Name, QByteArray("abc"));
    EXPECT_EQ(rec.Category, DefaultNote.Category);
    EXPECT_EQ(rec.FontName, DefaultNote.FontName);
    EXPECT_EQ(rec.Width, DefaultNote.Width);
    EXPECT_EQ(rec.FileName, path);
    FreeNoteRecord(rec);
}

TEST_F(NoteFileBadInput, ABodyEndsAtItsFirstNulByte)
{
    const QString path = folder() + QStringLiteral("nul.note");
    // The length is given because a QByteArray made from the bare literal would stop at the NUL.
    // The 17 bytes are 16 characters and the literal's closing zero.
    writeBytes(path, sampleHeader() + QByteArray("one\r\ntw\0o\r\nthree", 17));
    TNoteRecord rec;
    ReadNoteFile(rec, path);
    EXPECT_EQ(rec.Body, (NoteBody{"one", "tw"}));
}

TEST_F(NoteFileBadInput, TenMegabytesOfRandomBytesAreReadByTheRules)
{
    QByteArray bytes(10 * 1024 * 1024, '\0');
    QRandomGenerator random(20261221);
    // Fills 10485760 / 4 = 2621440 values of 32 bits, which covers every byte. The fixed seed
    // gives the same bytes on each run.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString path = folder() + QStringLiteral("random.note");
    writeBytes(path, bytes);

    TNoteRecord rec;
    ReadNoteFile(rec, path);
    // The uchar matters: where char is signed, a length byte of 200 would become -56, and mid()
    // takes a negative length as all the rest.
    EXPECT_EQ(rec.Name, bytes.mid(1, uchar(bytes[0])));
    EXPECT_EQ(rec.Category, bytes.mid(257, uchar(bytes[256])));
    // Lowest byte first: the bytes 0x20 0x03 0 0 give 32 + 3 * 256 = 800.
    EXPECT_EQ(rec.Width, int32_t(uint32_t(uchar(bytes[809])) | uint32_t(uchar(bytes[810])) << 8 |
                                 uint32_t(uchar(bytes[811])) << 16 | uint32_t(uchar(bytes[812])) << 24));
    EXPECT_EQ(rec.Body, SplitNoteText(bytes.mid(817)));
    // And such a record writes back without trouble, control characters in its names as blanks.
    WriteNoteFile(rec, path);
    TNoteRecord again;
    ReadNoteFile(again, path);
    TNoteRecord expected = rec;
    for (QByteArray* text : {&expected.Name, &expected.Category, &expected.FontName})
        std::replace_if(text->begin(), text->end(), notefilecheck::isControlByte, ' ');
    expectSameHeaderFields(again, expected);
    EXPECT_EQ(again.Body, rec.Body);
}

TEST_F(NoteFileBadInput, AMissingFileRaisesTheOpenErrorWithItsPath)
{
    const QString path = folder() + QStringLiteral("absent.note");
    TNoteRecord rec = before();
    try {
        ReadNoteFile(rec, path);
        FAIL() << "no error for a missing file";
    } catch (const FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.toStdString() + "\". No such file or directory");
        EXPECT_EQ(e.path(), path);
    }
    // A failed open must come before any change to the record, so the old values stay and FileName
    // is still empty.
    expectSameHeaderFields(rec, before());
    EXPECT_EQ(rec.Body, before().Body);
    EXPECT_TRUE(rec.FileName.isEmpty());
}

TEST_F(NoteFileBadInput, AFolderInPlaceOfTheFileRaisesTheOpenError)
{
    const QString path = folder() + QStringLiteral("dir.note");
    QDir().mkpath(path);
    TNoteRecord rec;
    EXPECT_THROW(ReadNoteFile(rec, path), FileOpenError);
}

TEST_F(NoteFileBadInput, APathOfNonAsciiCharactersIsReportedInUtf8)
{
    // The file is not made, so the open fails. U+00E9 is the two bytes C3 A9 in UTF-8.
    const QString path = folder() + QStringLiteral("caf\u00E9.note");
    try {
        TNoteRecord rec;
        ReadNoteFile(rec, path);
        FAIL();
    } catch (const FileOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("caf\xC3\xA9.note"), std::string::npos);
    }
}

} // namespace
