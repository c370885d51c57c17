#include "storetestsupport.h"
#include "support/filesizelimit.h"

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
        DefaultNote = InitialDefaultNote();
    }

    // The bytes WriteNoteFile puts on disk for rec.
    QByteArray written(const TNoteRecord& rec, const QByteArray& password = QByteArray())
    {
        const QString path = notesFolder() + QStringLiteral("written.note");
        WriteNoteFile(rec, path, password);
        return readBytes(path);
    }
};

// Every note file the program writes of its own, and the fixtures that stand for them, can be a note.
TEST_F(NoteFileCheck, FilesTheProgramWritesPass)
{
    struct Case
    {
        const char* what;
        std::function<void(TNoteRecord&)> change;
        QByteArray password;
    };
    const Case cases[] = {
        {"a new note from the first run's defaults", {}, {}},
        {"the fixture record, every field set", [](TNoteRecord& r) { r = sampleRecord(); }, {}},
        {"the first run's defaults as they are (times 0)", [](TNoteRecord& r) { r = InitialDefaultNote(); }, {}},
        {"a record made without defaults (all 0)", [](TNoteRecord& r) { r = TNoteRecord(); }, {}},
        {"locked, with its password",
         [](TNoteRecord& r) {
             r.Encrypted = true;
             r.Body = NoteBody{"secret"};
         },
         "pw"},
        {"an empty body: the header alone", [](TNoteRecord& r) { r.Body.emplace(); }, {}},
        {"every flag set",
         [](TNoteRecord& r) { r.RolledUp = r.OnTop = r.Toolbar = r.RichText = r.Encrypted = true; },
         {}},
        {"names of 255 bytes",
         [](TNoteRecord& r) { r.Name = r.Category = r.FontName = QByteArray(300, char(0xFF)); },
         {}},
        {"the smallest sizes", [](TNoteRecord& r) { r.FontSize = r.Width = r.Height = 0; }, {}},
        {"the Defaults page's largest font and a window at Qt's largest",
         [](TNoteRecord& r) {
             r.FontSize = notefilecheck::kMaxFontSize;
             r.Width = r.Height = notefilecheck::kMaxWindowSize;
         },
         {}},
        {"the first day of year 1 and the last moment of 9999",
         [](TNoteRecord& r) {
             r.Created = notefilecheck::kFirstDay;
             r.Created2 = std::nextafter(notefilecheck::kDayAfterLast, 0.0);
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
        if (c.change)
            c.change(rec);
        EXPECT_TRUE(canBeNoteFile(written(rec, c.password))) << c.what;
        FreeNoteRecord(rec);
    }
    EXPECT_TRUE(canBeNoteFile(sampleHeader()));
    EXPECT_TRUE(canBeNoteFile(sampleHeader() + "a\r\nb\r\n"));
    EXPECT_TRUE(canBeNoteFile(sampleHeader() + QByteArray("\0\x02\xFF", 3)));
}

TEST_F(NoteFileCheck, FilesThatCannotBeNotesFail)
{
    const auto header = [](const std::function<void(QByteArray&)>& change) {
        QByteArray bytes = sampleHeader() + "body\r\n";
        change(bytes);
        return bytes;
    };
    const auto withInt = [&header](int offset, uint32_t value) {
        return header([=](QByteArray& b) { putInt32(b, offset, value); });
    };
    const auto withTime = [&header](int offset, double value) {
        return header([=](QByteArray& b) { putDouble(b, offset, value); });
    };
    // The 37-byte shopping list, and a text long enough to fill a header.
    const QByteArray list = "Milk\nEggs\nBread\nButter\nApples\nCoffee\n";
    ASSERT_EQ(list.size(), 37);
    QByteArray longText;
    while (longText.size() < 2000)
        longText += "Caf\xC3\xA9 au lait, cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, \xE2\x82\xAC 4,50\r\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    const std::pair<const char*, QByteArray> cases[] = {
        {"an empty file", QByteArray()},
        {"the header less its last byte", sampleHeader().left(kNoteHeaderSize - 1)},
        {"a 37-byte text file", list},
        {"a UTF-8 text file longer than a header", longText},
        {"817 blanks", QByteArray(kNoteHeaderSize, ' ')},
        {"RolledUp 2", header([](QByteArray& b) { b[notefileformat::kRolledUp] = 2; })},
        {"OnTop 2", header([](QByteArray& b) { b[notefileformat::kOnTop] = 2; })},
        {"Toolbar 2", header([](QByteArray& b) { b[notefileformat::kToolbar] = 2; })},
        {"RichText 'T'", header([](QByteArray& b) { b[notefileformat::kRichText] = 'T'; })},
        {"Encrypted 0xFF", header([](QByteArray& b) { b[notefileformat::kEncrypted] = char(0xFF); })},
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
        {"created the day before 1 January 0001", withTime(notefileformat::kCreated, notefilecheck::kFirstDay - 1)},
        {"created2 NaN", withTime(notefileformat::kCreated2, nan)},
        {"created2 1 January 10000", withTime(notefileformat::kCreated2, notefilecheck::kDayAfterLast)},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(canBeNoteFile(bytes)) << what;
}

TEST_F(NoteFileCheck, OnlyFilesDirectlyInTheNotesFolderCountAsInIt)
{
    using notefilecheck::isInNotesFolder;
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
    const QString inside = notesFolder() + QStringLiteral("list.txt");
    writeBytes(inside, text);
    EXPECT_EQ(notefilecheck::readNoteFileFrom(inside), text);

    EXPECT_THROW(notefilecheck::readNoteFileFrom(folder() + QStringLiteral("missing.note")), FileOpenError);
}

class NoteImportCopy : public NoteFileCheck
{
protected:
    QStringList notesFolderFiles() const
    {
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
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(notesFolderFiles(), QStringList{QFileInfo(target).fileName()});
}

TEST_F(NoteImportCopy, AFileThatCannotBeANoteIsNeitherCopiedNorWritten)
{
    const QString source = folder() + QStringLiteral("list.txt");
    writeBytes(source, "Milk\nEggs\n");
    EXPECT_THROW(noteimport::copyIntoNotesFolder(source), NotANoteFileError);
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
        FileSizeLimit limit(2000);
        noteimport::copyIntoNotesFolder(source);
        ADD_FAILURE() << "the copy past the size limit succeeded";
    } catch (const FileCreateError& error) {
        EXPECT_TRUE(notefilecheck::isInNotesFolder(error.path())) << error.what();
        const std::string expected = "Cannot create file \"" + error.path().toStdString() + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        EXPECT_GT(std::string(error.what()).size(), expected.size()); // the system's message follows
        EXPECT_EQ(std::string(error.what()).find(source.toStdString()), std::string::npos);
    }
    EXPECT_TRUE(notesFolderFiles().isEmpty());
}

} // namespace
