/*
 * Checks how new notes get their file names and how those names are reserved. A test fixes the
 * store's clock first, then InitNoteRecord builds a name from that time and moves on to the next
 * number if the name is taken. A name counts as taken while a record holds it or a file with it
 * exists. Records therefore have to be passed to FreeNoteRecord, or held in a LoadedNote, which
 * gives the name back when it goes out of scope.
 */
#include "storetestsupport.h"

#include "platform/core/timestamp.h"
#include "store/loadednote.h"
#include "store/notenames.h"

namespace {

// 7 March 2004, 09:05:02, plus the given milliseconds.
QDateTime at(int ms)
{
    return QDateTime(QDate(2004, 3, 7), QTime(9, 5, 2).addMSecs(ms));
}

TEST(NoteFileName, MillisecondsHaveAtLeastTwoDigits)
{
    const struct
    {
        QDateTime time;
        const char* name;
    } cases[] = {
        {at(5), "04030709050205.note"},
        {at(45), "04030709050245.note"},
        {at(0), "04030709050200.note"},
        {at(99), "04030709050299.note"},
        {at(100), "040307090502100.note"},
        {at(345), "040307090502345.note"},
        {at(500), "040307090502500.note"},
        {QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59, 999)), "101231235959999.note"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteFileNameAt(c.time), QString::fromLatin1(c.name));
}

class NewNote : public StoreTest
{
protected:
    void useClock(const QDateTime& t)
    {
        // The lambda holds its own copy of the time, so the clock stands still until the test sets
        // another. TearDown removes it.
        SetStoreClock([t] { return t; });
    }
    TNoteRecord defaults() const
    {
        // Starts from the built-in defaults and changes the fields a new record should take over.
        // The ones set last must not show up in it.
        TNoteRecord d = InitialDefaultNote();
        d.Category = "Ideas";
        d.FontName = "Courier New";
        d.FontSize = 12;
        d.FontColor = 0x0000FF;
        d.Reserved = 4;
        d.OnTop = true;
        d.RichText = true;
        d.Encrypted = true;
        d.Width = 400;
        d.Height = 200;
        // Never taken over by a new record:
        d.Name = "defaults' name";
        d.FileName = QStringLiteral("/elsewhere.note");
        d.Created = 123;
        d.Body = NoteBody{"defaults' body"};
        return d;
    }
};

TEST_F(NewNote, TakesTheDefaultsAndTheClock)
{
    useClock(at(5));
    TNoteRecord rec;
    InitNoteRecord(defaults(), rec);
    EXPECT_EQ(rec.FileName, notesFolder() + QStringLiteral("04030709050205.note"));
    EXPECT_EQ(rec.Created, timestamp::fromDateTime(at(5)));
    EXPECT_EQ(rec.Created2, timestamp::fromDateTime(at(5)));
    EXPECT_FALSE(rec.Name.isEmpty());
    // The name is made anew and not taken from the defaults.
    EXPECT_NE(rec.Name, defaults().Name);
    EXPECT_EQ(rec.Category, QByteArray("Ideas"));
    EXPECT_EQ(rec.FontName, QByteArray("Courier New"));
    EXPECT_EQ(rec.FontSize, 12);
    EXPECT_EQ(rec.FontColor, 0x0000FFu);
    EXPECT_EQ(rec.Reserved, 4);
    EXPECT_TRUE(rec.OnTop && rec.RichText && rec.Encrypted);
    // These two flags were left alone in defaults(), so they show that the flags are copied one by
    // one and not all set.
    EXPECT_FALSE(rec.RolledUp || rec.Toolbar);
    EXPECT_EQ(rec.Left, -1);
    EXPECT_EQ(rec.Top, -1);
    EXPECT_EQ(rec.Width, 400);
    EXPECT_EQ(rec.Height, 200);
    ASSERT_TRUE(rec.hasBody());
    EXPECT_TRUE(rec.Body->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rec.FileName)); // nothing is written until a caller writes
    FreeNoteRecord(rec);
}

TEST_F(NewNote, FileNameOfAFiveHundredMillisecondRecordHasFifteenDigits)
{
    useClock(at(500));
    TNoteRecord rec;
    InitNoteRecord(defaults(), rec);
    EXPECT_EQ(QFileInfo(rec.FileName).fileName(), QStringLiteral("040307090502500.note"));
    FreeNoteRecord(rec);
}

TEST_F(NewNote, NamesAtMidnightHaveNoTime)
{
    useClock(QDateTime(QDate(2004, 3, 7), QTime(0, 0)));
    TNoteRecord midnight;
    InitNoteRecord(defaults(), midnight);
    useClock(at(0));
    TNoteRecord morning;
    InitNoteRecord(defaults(), morning);
    // Both names begin with the same date; the later one adds a blank and the time.
    EXPECT_TRUE(morning.Name.startsWith(midnight.Name + ' ')) << morning.Name.toStdString();
    EXPECT_LT(midnight.Name.size(), morning.Name.size());
    FreeNoteRecord(midnight);
    FreeNoteRecord(morning);
}

TEST_F(NewNote, RecordsMadeInTheSameMillisecondGetTheNextFreeNames)
{
    useClock(at(98));
    QDir().mkpath(notesFolder());
    writeBytes(notesFolder() + QStringLiteral("04030709050299.note"), "taken");

    // The clock stands at 98 milliseconds for all of them. The first gets 98, the second skips 99
    // because of the file on disk and gets 100, and the third gets 101.
    TNoteRecord first, second, third;
    InitNoteRecord(defaults(), first);
    InitNoteRecord(defaults(), second);
    InitNoteRecord(defaults(), third);
    EXPECT_EQ(QFileInfo(first.FileName).fileName(), QStringLiteral("04030709050298.note"));
    EXPECT_EQ(QFileInfo(second.FileName).fileName(), QStringLiteral("040307090502100.note")); // 99 exists
    EXPECT_EQ(QFileInfo(third.FileName).fileName(), QStringLiteral("040307090502101.note"));

    // A copy holds the name too; once every holder is freed, the unwritten name is free again.
    TNoteRecord copy;
    CopyNoteRecord(first, copy);
    // The copy still holds 98, so the fourth record moves on to 102. After the copy is freed too,
    // the fifth gets 98 again.
    FreeNoteRecord(first);
    TNoteRecord fourth;
    InitNoteRecord(defaults(), fourth);
    EXPECT_EQ(QFileInfo(fourth.FileName).fileName(), QStringLiteral("040307090502102.note"));
    FreeNoteRecord(copy);
    TNoteRecord fifth;
    InitNoteRecord(defaults(), fifth);
    EXPECT_EQ(QFileInfo(fifth.FileName).fileName(), QStringLiteral("04030709050298.note"));

    // A name whose file was written stays taken after its record is freed.
    WriteNoteFile(second, second.FileName);
    const QString written = second.FileName;
    FreeNoteRecord(second);
    // If a second free counted again, it could release a name that another record still holds.
    FreeNoteRecord(second); // a second free gives nothing back twice
    TNoteRecord sixth;
    InitNoteRecord(defaults(), sixth);
    EXPECT_NE(sixth.FileName, written);
    EXPECT_NE(sixth.FileName, third.FileName);
    EXPECT_NE(sixth.FileName, fourth.FileName);

    // Gives the remaining names back so that they do not stay reserved after this test.
    for (TNoteRecord* rec : {&third, &fourth, &fifth, &sixth})
        FreeNoteRecord(*rec);
}

TEST_F(NewNote, LoadingANoteGivesBackTheNameItWasHanded)
{
    useClock(at(200));
    const QString path = folder() + QStringLiteral("existing.note");
    writeBytes(path, sampleHeader());
    TNoteRecord loaded;
    // The record is handed a name for the current time and then takes the path of its file. The
    // handed name must be released at that point, or the fresh record below would get 201 instead
    // of 200.
    LoadNoteFile(path, loaded);
    EXPECT_EQ(loaded.FileName, path);
    TNoteRecord fresh;
    InitNoteRecord(defaults(), fresh);
    EXPECT_EQ(QFileInfo(fresh.FileName).fileName(), QStringLiteral("040307090502200.note"));
    FreeNoteRecord(loaded);
    FreeNoteRecord(fresh);
}

TEST_F(NewNote, ALoadedNoteGivesBackItsNamesWhenItGoesAndWhenItsFileCannotBeRead)
{
    useClock(at(400));
    const QString handed = notesFolder() + QStringLiteral("040307090502400.note");
    const QString path = folder() + QStringLiteral("existing.note");
    writeBytes(path, sampleHeader());
    {
        const LoadedNote loaded(path);
        EXPECT_EQ(loaded->FileName, path);
        EXPECT_EQ(loaded->Name, sampleRecord().Name);
        EXPECT_TRUE(loaded->hasBody());
    }
    EXPECT_FALSE(notenames::isTaken(handed));
    // The destructor of an object whose constructor throws does not run, so the name has to be
    // given back in some other way when the file is missing.
    EXPECT_THROW(LoadedNote(folder() + QStringLiteral("missing.note")), FileOpenError);
    EXPECT_FALSE(notenames::isTaken(handed));
    {
        // Without a path the object starts out unloaded, and rec() lets InitNoteRecord fill the
        // record inside it. The name stays taken until the block ends.
        LoadedNote fresh;
        InitNoteRecord(defaults(), fresh.rec());
        EXPECT_EQ(fresh->FileName, handed);
        EXPECT_TRUE(notenames::isTaken(handed));
    }
    EXPECT_FALSE(notenames::isTaken(handed));
}

TEST_F(NewNote, ARecordCanBeMadeFromItself)
{
    useClock(at(300));
    TNoteRecord rec = defaults();
    // Source and target are the same object, so the defaults must be read before the target is
    // reset; otherwise the category and the width would be lost. The old body must still be
    // emptied.
    InitNoteRecord(rec, rec);
    EXPECT_EQ(rec.Category, QByteArray("Ideas"));
    EXPECT_EQ(rec.Width, 400);
    EXPECT_TRUE(rec.Body->isEmpty());
    FreeNoteRecord(rec);
}

} // namespace
