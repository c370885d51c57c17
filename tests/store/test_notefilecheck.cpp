/*
 * Checks canBeNoteFile from both sides, then the code that must refuse what is not a note. Records
 * go through WriteNoteFile and the resulting bytes must pass; a valid header with one field
 * spoiled, and files of other kinds, must fail. The limits come from notefilecheck on both sides,
 * so a value that passes at a limit has a partner that fails just past it. Last come
 * readNoteFileFrom and copyIntoNotesFolder, whose errors must name the right path and which must
 * leave no stray files or changes behind.
 */
#include "storetestsupport.h"
#include "support/filesizelimit.h"

#include "platform/core/timestamp.h"
#include "store/loadednote.h"
#include "store/notefilecheck.h"
#include "store/notefileformat.h"
#include "store/noteimport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

using notefilecheck::canBeNoteFile;

// A note record with a body list, made the way the program makes new notes.
TNoteRecord newRecord()
{
    // The result depends on what DefaultNote holds at the moment. Callers hand the record to
    // FreeNoteRecord when done.
    TNoteRecord rec;
    InitNoteRecord(DefaultNote, rec);
    return rec;
}

class NoteFileCheck : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // DefaultNote is global: without this, values left by an earlier test would show up in
        // newRecord().
        DefaultNote = InitialDefaultNote();
    }

    // The bytes WriteNoteFile puts on disk for rec.
    QByteArray written(const TNoteRecord& rec, const QByteArray& password = QByteArray())
    {
        // One fixed name, so each call overwrites the file of the call before. WriteNoteFile has
        // to make the notes folder itself, as the fixture does not.
        const QString path = notesFolder() + QStringLiteral("written.note");
        WriteNoteFile(rec, path, password);
        return readBytes(path);
    }
};

// Every note file the program writes of its own, and the fixtures that stand for them, can be a note.
TEST_F(NoteFileCheck, FilesTheProgramWritesPass)
{
    // change edits a new record that already has two body lines, and may be left empty. password
    // is handed to WriteNoteFile.
    struct Case
    {
        const char* what;
        std::function<void(TNoteRecord&)> change;
        QByteArray password;
    };
    const Case cases[] = {
        {"a new note from the first run's defaults", {}, {}},
        {"the fixture record, every field set", [](TNoteRecord& r) { r = sampleRecord(); }, {}},
        {"locked, with its password",
         [](TNoteRecord& r) {
             r.Encrypted = true;
             r.Body = NoteBody{"secret"};
         },
         "pw"},
        {"locked, written back without its password (the digits as stored)",
         [](TNoteRecord& r) {
             r.Encrypted = true;
             r.Body = NoteBody{"104101108"};
         },
         {}},
        {"rich",
         [](TNoteRecord& r) {
             r.RichText = r.Toolbar = true;
             r.Body = NoteBody{"{\\rtf1\\ansi {\\b Big} news\\par", "}"};
         },
         {}},
        {"received", [](TNoteRecord& r) { r.Category = "[Received] "; }, {}},
        {"an empty body: the header alone", [](TNoteRecord& r) { r.Body.emplace(); }, {}},
        {"every flag set",
         [](TNoteRecord& r) { r.RolledUp = r.OnTop = r.Toolbar = r.RichText = r.Encrypted = true; },
         {}},
        {"names of 255 bytes",
         [](TNoteRecord& r) { r.Name = r.Category = r.FontName = QByteArray(300, char(0xFF)); },
         {}},
        {"an empty name and category", [](TNoteRecord& r) { r.Name = r.Category = QByteArray(); }, {}},
        {"control characters in the names (written as blanks)",
         [](TNoteRecord& r) {
             // The length of 9 keeps the closing zero byte in the name: 3 letters, a tab, 4
             // letters and the zero. DEL and the bytes Windows-1252 leaves undefined count as
             // control characters too, hence the other two names.
             r.Name = QByteArray("tab\there\0", 9);
             r.Category = "line\r\nbreak\x7F";
             r.FontName = "\x81\x8D\x8F\x90\x9D";
         },
         {}},
        {"no font name (a default font that is not installed)", [](TNoteRecord& r) { r.FontName.clear(); }, {}},
        {"the smallest sizes", [](TNoteRecord& r) { r.FontSize = r.Width = r.Height = 0; }, {}},
        {"the Defaults page's largest font and a window at Qt's largest",
         [](TNoteRecord& r) {
             r.FontSize = notefilecheck::kMaxFontSize;
             r.Width = r.Height = notefilecheck::kMaxWindowSize;
         },
         {}},
        {"made at the first moment of 1980 and by a clock almost a year ahead",
         [](TNoteRecord& r) {
             r.Created = notefilecheck::kFirstCreationDay;
             // One day inside the limit, while tooFarAhead in the failing cases is one day outside
             // it. The time that passes between this line and the check therefore cannot change
             // either result.
             r.Created2 = timestamp::now() + notefilecheck::kDaysAheadOfClock - 1;
         },
         {}},
        {"any position",
         [](TNoteRecord& r) {
             r.Left = std::numeric_limits<int32_t>::min();
             r.Top = std::numeric_limits<int32_t>::max();
         },
         {}},
    };
    for (const Case& c : cases) {
        TNoteRecord rec = newRecord();
        rec.Body = NoteBody{"line one", "line two"};
        // Calling an empty std::function would throw std::bad_function_call.
        if (c.change)
            c.change(rec);
        EXPECT_TRUE(canBeNoteFile(written(rec, c.password))) << c.what;
        FreeNoteRecord(rec);
    }
    EXPECT_TRUE(canBeNoteFile(sampleHeader()));
    EXPECT_TRUE(canBeNoteFile(sampleHeader() + "a\r\nb\r\n"));
    // Control bytes are refused in the names but not in the body.
    EXPECT_TRUE(canBeNoteFile(sampleHeader() + QByteArray("\0\x02\xFF", 3)));
}

// What the writer changes so that the file passes, and nothing else.
TEST_F(NoteFileCheck, TheWriterPutsBlanksForControlCharactersAndAlwaysNamesAFont)
{
    TNoteRecord rec = newRecord();
    rec.Name = "a\tb";
    rec.Category = "c\nd";
    rec.FontName.clear();
    rec.Body = NoteBody{"tab\tkept"};
    // Only the three fields the writer should change are then set anew, so the comparison also
    // catches a change to any other header field.
    TNoteRecord expected = rec;
    expected.Name = "a b";
    expected.Category = "c d";
    expected.FontName = "Verdana";
    // Called for the file it leaves, which LoadedNote then reads.
    written(rec);
    const LoadedNote back(notesFolder() + QStringLiteral("written.note"));
    expectSameHeaderFields(back.rec(), expected);
    EXPECT_EQ(back.rec().Body, NoteBody{"tab\tkept"});
    EXPECT_EQ(rec.Name, QByteArray("a\tb")); // the record itself is left as it was
    FreeNoteRecord(rec);
}

TEST_F(NoteFileCheck, FilesThatCannotBeNotesFail)
{
    // Starts from a file that would pass, so that a case fails because of its one change alone.
    const auto header = [](const std::function<void(QByteArray&)>& change) {
        QByteArray bytes = sampleHeader() + "body\r\n";
        change(bytes);
        return bytes;
    };
    // Unsigned, so that bit patterns and negative numbers both fit: uint32_t(-300) is 0xFFFFFED4,
    // which a signed 32-bit field reads as -300.
    const auto withInt = [&header](int offset, uint32_t value) {
        return header([=](QByteArray& b) { putInt32(b, offset, value); });
    };
    const auto withTime = [&header](int offset, double value) {
        return header([=](QByteArray& b) { putDouble(b, offset, value); });
    };
    const auto withText = [&header](int offset, const QByteArray& text) {
        return header([=](QByteArray& b) {
            // Clears the whole field first, so that nothing of the fixture's text remains behind a
            // shorter one. Putting 256 bytes in place of 256 keeps the later offsets where they
            // were.
            b.replace(offset, 256, QByteArray(256, '\0'));
            putCounted(b, offset, text);
        });
    };
    // The header fields of a record as they are, without what the writer makes of them.
    const auto encodedAsIs = [](const TNoteRecord& rec) { return notefileformat::encodeHeader(rec); };
    // The 37-byte shopping list, and a text long enough to fill a header.
    const QByteArray list = "Milk\nEggs\nBread\nButter\nApples\nCoffee\n";
    ASSERT_EQ(list.size(), 37);
    QByteArray longText;
    // Well past the 817 bytes of a header, so the text must fail by its content and not by its
    // size. The \x65 is an e, written so because \xA9e would be read as one escape.
    while (longText.size() < 2000)
        longText += "Caf\xC3\xA9 au lait, cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, \xE2\x82\xAC 4,50\r\n";
    // Every comparison with NaN is false, so a check that only asks "too early?" or "too late?"
    // would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tooFarAhead = timestamp::now() + notefilecheck::kDaysAheadOfClock + 1;

    // Some files break several rules at once. In 817 blanks each flag is 32 and the font size is
    // 0x20202020; in 817 zero bytes the font name is empty and both times are 0. The cases with a
    // single changed field show that each of these is enough to fail.
    const std::pair<const char*, QByteArray> cases[] = {
        {"an empty file", QByteArray()},
        {"the header less its last byte", sampleHeader().left(kNoteHeaderSize - 1)},
        {"a 37-byte text file", list},
        {"a UTF-8 text file longer than a header", longText},
        {"817 blanks", QByteArray(kNoteHeaderSize, ' ')},
        {"817 zero bytes", QByteArray(kNoteHeaderSize, '\0')},
        {"a record made without defaults (all 0)", encodedAsIs(TNoteRecord())},
        {"the first run's defaults as they are (times 0)", encodedAsIs(InitialDefaultNote())},
        {"RolledUp 2", header([](QByteArray& b) { b[notefileformat::kRolledUp] = 2; })},
        {"OnTop 2", header([](QByteArray& b) { b[notefileformat::kOnTop] = 2; })},
        {"Toolbar 2", header([](QByteArray& b) { b[notefileformat::kToolbar] = 2; })},
        {"RichText 'T'", header([](QByteArray& b) { b[notefileformat::kRichText] = 'T'; })},
        {"Encrypted 0xFF", header([](QByteArray& b) { b[notefileformat::kEncrypted] = char(0xFF); })},
        {"no font name", withText(notefileformat::kFontName, QByteArray())},
        {"a font name with a line break", withText(notefileformat::kFontName, "Ver\ndana")},
        {"a name with a tab", withText(notefileformat::kName, "Shopping\tlist")},
        {"a name with a zero byte", withText(notefileformat::kName, QByteArray("ELF\0", 4))},
        {"a name with DEL", withText(notefileformat::kName, "\x7F")},
        {"a name with a byte Windows-1252 leaves undefined", withText(notefileformat::kName, "a\x81")},
        {"a category with a carriage return", withText(notefileformat::kCategory, "Home\r")},
        {"font size -1", withInt(notefileformat::kFontSize, uint32_t(-1))},
        {"font size 1001", withInt(notefileformat::kFontSize, notefilecheck::kMaxFontSize + 1)},
        {"font size 0x20202020", withInt(notefileformat::kFontSize, 0x20202020)},
        {"width -1", withInt(notefileformat::kWidth, uint32_t(-1))},
        {"width past Qt's largest", withInt(notefileformat::kWidth, notefilecheck::kMaxWindowSize + 1)},
        {"height -300", withInt(notefileformat::kHeight, uint32_t(-300))},
        {"height 0x7FFFFFFF", withInt(notefileformat::kHeight, 0x7FFFFFFF)},
        {"created NaN", withTime(notefileformat::kCreated, nan)},
        {"created +inf", withTime(notefileformat::kCreated, inf)},
        {"created -inf", withTime(notefileformat::kCreated, -inf)},
        {"created 1e300 (finite, no date)", withTime(notefileformat::kCreated, 1e300)},
        {"created 0 (30 December 1899)", withTime(notefileformat::kCreated, 0.0)},
        {"created the day before 1980", withTime(notefileformat::kCreated, notefilecheck::kFirstCreationDay - 1)},
        {"created2 NaN", withTime(notefileformat::kCreated2, nan)},
        {"created2 more than a year ahead of the clock", withTime(notefileformat::kCreated2, tooFarAhead)},
        {"created2 1 January 10000", withTime(notefileformat::kCreated2, 2958466.0)},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(canBeNoteFile(bytes)) << what;
}

// Files of other kinds whose first bytes are zeros or small numbers, as a note header's are.
TEST_F(NoteFileCheck, FilesOfOtherKindsFail)
{
    // The first 1024 bytes of an ext4 file system are zeros; its superblock follows.
    QByteArray ext4(64 * 1024, '\0');
    // The first value set lies at 1024, past the 817 bytes of a note header, so as a note this is
    // a header of zeros, with no font name and times of 0.
    putInt32(ext4, 1024, 16384); // inodes
    putInt32(ext4, 1028, 65536); // blocks
    putInt32(ext4, 1048, 1);     // first data block
    putInt32(ext4, 1060, 8192);  // blocks per group
    ext4[1080] = char(0x53);     // magic 0xEF53
    ext4[1081] = char(0xEF);
    putInt32(ext4, 1100, 0x00000001); // revision
    const QByteArray logo = readBytes(QStringLiteral(QUILLORY_RESOURCES_DIR "/icons/logo.png"));
    // Makes sure the picture was really read: empty bytes would fail the check as well and prove
    // nothing.
    ASSERT_TRUE(logo.startsWith("\x89PNG\r\n\x1A\n"));
    const QByteArray self = readBytes(QStringLiteral("/proc/self/exe"));
    // The literal is split because E is a hex digit and would join the escape. Read as a note,
    // 0x7F announces a name of 127 characters, and the zeros in the ELF header fall within it.
    ASSERT_TRUE(self.startsWith("\x7F"
                                "ELF"));
    // A message catalogue: magic, revision 0, one message, the offsets of its tables.
    QByteArray mo(kNoteHeaderSize + 100, '\0');
    // The array is 817 + 100 = 917 bytes long, so that it is not refused merely for being short.
    putInt32(mo, 0, 0x950412DE);
    putInt32(mo, 8, 1);
    putInt32(mo, 12, 28);
    putInt32(mo, 16, 36);
    putInt32(mo, 28, 0);
    putInt32(mo, 32, 44);
    // An X cursor: magic, header size, version, one table entry.
    QByteArray cursor(4096, '\0');
    // The code of X is 88, so read as a note the next 88 bytes are the name, and the zeros among
    // them are control characters.
    cursor.replace(0, 4, "Xcur");
    putInt32(cursor, 4, 16);
    putInt32(cursor, 8, 0x10000);
    putInt32(cursor, 12, 1);
    putInt32(cursor, 16, 0xFFFD0002);
    putInt32(cursor, 20, 24);
    putInt32(cursor, 24, 28);

    const std::pair<const char*, QByteArray> cases[] = {
        {"4096 zero bytes", QByteArray(4096, '\0')},
        {"an ext4 image", ext4},
        {"a PNG after 32 KB of zeros", QByteArray(32 * 1024, '\0') + logo},
        {"a PNG", logo},
        {"this test program", self},
        {"a message catalogue", mo},
        {"an X cursor", cursor},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(canBeNoteFile(bytes)) << what;
}

TEST_F(NoteFileCheck, OnlyFilesDirectlyInTheNotesFolderCountAsInIt)
{
    using notefilecheck::isInNotesFolder;
    // No file is made here, so the path alone decides. "." and ".." are resolved before the
    // comparison, and neither a deeper folder nor one whose name only begins the same, such as
    // Notes2, counts as the notes folder.
    EXPECT_TRUE(isInNotesFolder(notesFolder() + QStringLiteral("a.note")));
    EXPECT_TRUE(isInNotesFolder(notesFolder() + QStringLiteral("list.txt")));
    EXPECT_TRUE(isInNotesFolder(notesFolder() + QStringLiteral("../Notes/./a.note")));
    EXPECT_FALSE(isInNotesFolder(notesFolder() + QStringLiteral("sub/a.note")));
    EXPECT_FALSE(isInNotesFolder(folder() + QStringLiteral("a.note")));
    EXPECT_FALSE(isInNotesFolder(folder() + QStringLiteral("notes/a.note"))); // compared exactly
    EXPECT_FALSE(isInNotesFolder(folder() + QStringLiteral("Notes2/a.note")));
    EXPECT_FALSE(isInNotesFolder(QStringLiteral("/tmp/a.note")));
}

TEST_F(NoteFileCheck, AFileFromOutsideIsReadOnlyWhenItCanBeANote)
{
    QDir().mkpath(notesFolder());
    const QByteArray text = "Milk\nEggs\n";
    const QString outside = folder() + QStringLiteral("list.txt");
    writeBytes(outside, text);
    try {
        notefilecheck::readNoteFileFrom(outside);
        // FAIL() would return from the test and skip the checks below; this lets them run.
        ADD_FAILURE() << "a text file was taken for a note";
    } catch (const NotANoteFileError& error) {
        EXPECT_EQ(std::string(error.what()), "\"" + outside.toStdString() + "\" is not a note file.");
        EXPECT_EQ(error.path(), outside);
    }
    EXPECT_EQ(readBytes(outside), text);

    // A note from elsewhere is read; any file in the notes folder is read as it is.
    const QString note = folder() + QStringLiteral("elsewhere.note");
    writeBytes(note, sampleHeader() + "a\r\n");
    EXPECT_EQ(notefilecheck::readNoteFileFrom(note), sampleHeader() + "a\r\n");
    // The same text that was refused outside: within the notes folder the content is not judged.
    const QString inside = notesFolder() + QStringLiteral("list.txt");
    writeBytes(inside, text);
    EXPECT_EQ(notefilecheck::readNoteFileFrom(inside), text);

    // A file that is not there must give the open error, not NotANoteFileError.
    EXPECT_THROW(notefilecheck::readNoteFileFrom(folder() + QStringLiteral("missing.note")), FileOpenError);
}

// Tests copyIntoNotesFolder. A test starts without a notes folder, which lets the refusal test
// check that none was made.
class NoteImportCopy : public NoteFileCheck
{
protected:
    QStringList notesFolderFiles() const
    {
        // Hidden and system entries are listed too, so that a leftover temporary file would show.
        // A missing folder gives an empty list, just as an empty one does.
        return QDir(notesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST_F(NoteImportCopy, CopiesANoteWholeUnderANewNameForTheUserAlone)
{
    const QString source = folder() + QStringLiteral("elsewhere.note");
    writeBytes(source, sampleHeader() + "a\r\nb\r\n");
    ::chmod(QFile::encodeName(source).constData(), 0644);
    const QString target = noteimport::copyIntoNotesFolder(source);
    EXPECT_TRUE(notefilecheck::isInNotesFolder(target));
    EXPECT_TRUE(target.endsWith(QStringLiteral(".note")));
    EXPECT_EQ(readBytes(target), sampleHeader() + "a\r\nb\r\n");
    // The source was set to 0644, readable by group and others, so a copy that took over its
    // permissions would fail here. The mask leaves just those two bits, and both must be off.
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(notesFolderFiles(), QStringList{QFileInfo(target).fileName()});
}

TEST_F(NoteImportCopy, AFileThatCannotBeANoteIsNeitherCopiedNorWritten)
{
    const QString source = folder() + QStringLiteral("list.txt");
    writeBytes(source, "Milk\nEggs\n");
    EXPECT_THROW(noteimport::copyIntoNotesFolder(source), NotANoteFileError);
    // The check has to come before the notes folder is made, not only before the copy is written.
    EXPECT_FALSE(QFileInfo::exists(notesFolder()));
    EXPECT_EQ(readBytes(source), QByteArray("Milk\nEggs\n"));
}

TEST_F(NoteImportCopy, ASourceThatCannotBeReadIsNamed)
{
    const QString missing = folder() + QStringLiteral("gone.note");
    try {
        noteimport::copyIntoNotesFolder(missing);
        ADD_FAILURE() << "copied a missing file";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(error.path(), missing);
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + missing.toStdString() + "\". No such file or directory");
    }
    EXPECT_TRUE(notesFolderFiles().isEmpty());
}

// A full disk: the copy's writes fail, the error names the target and nothing is left there.
TEST_F(NoteImportCopy, AFailedWriteNamesTheTargetAndLeavesNothing)
{
    QDir().mkpath(notesFolder());
    const QString source = folder() + QStringLiteral("big.note");
    writeBytes(source, sampleHeader() + QByteArray(64 * 1024, 'z'));
    try {
        // The source has 817 + 65536 = 66353 bytes, so the limit lets the header through and stops
        // the copy within the body. The object lives only in the try block, so it is gone when the
        // catch block runs.
        FileSizeLimit limit(2000);
        noteimport::copyIntoNotesFolder(source);
        ADD_FAILURE() << "the copy past the size limit succeeded";
    } catch (const FileCreateError& error) {
        EXPECT_TRUE(notefilecheck::isInNotesFolder(error.path())) << error.what();
        const std::string expected = "Cannot create file \"" + error.path().toStdString() + "\". ";
        // Only the beginning is compared, since the system's own text after it may differ.
        EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        EXPECT_GT(std::string(error.what()).size(), expected.size()); // the system's message follows
        EXPECT_EQ(std::string(error.what()).find(source.toStdString()), std::string::npos);
    }
    EXPECT_TRUE(notesFolderFiles().isEmpty());
}

} // namespace
