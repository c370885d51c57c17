/*
 * Writes notes with WriteNoteFile and compares the raw bytes on disk with a header built by hand,
 * then reads them back, so that a mistake shared by writer and reader cannot hide. Further tests
 * cover what happens when a write or a read fails, which bytes a category change touches, what a
 * copied record shares with its source, and which modes and links the files keep. Each test works
 * in the temporary folder of its fixture. Most begin with sampleRecord(), whose fields match
 * sampleHeader(), so a test that changes a field has to allow for that when it compares headers.
 */
#include "storetestsupport.h"
#include "support/filemode.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

class NoteFile : public StoreTest
{
};

TEST_F(NoteFile, WritesTheHeaderAndBodyByteForByteAndReadsThemBack)
{
    // The sample record is marked encrypted, yet it is written without a password here, so its two
    // lines reach the file as they are, each ended by CR LF.
    const TNoteRecord rec = sampleRecord();
    const QString path = notesFolder() + QStringLiteral("a.note");
    WriteNoteFile(rec, path);
    EXPECT_EQ(readBytes(path), sampleHeader() + "a\r\nb\r\n");

    TNoteRecord back;
    back.Body.emplace();
    ReadNoteFile(back, path);
    expectSameHeaderFields(back, rec);
    EXPECT_EQ(back.Body, rec.Body);
    EXPECT_EQ(back.FileName, path);
}

TEST_F(NoteFile, EmptyBodyIsExactlyTheHeader)
{
    TNoteRecord rec = sampleRecord();
    rec.Body.emplace();
    const QString path = notesFolder() + QStringLiteral("empty.note");
    WriteNoteFile(rec, path);
    EXPECT_EQ(readBytes(path), sampleHeader());

    TNoteRecord back;
    // The old line must be gone after reading: the body is replaced, not appended to. It also has
    // to be present and empty, since an absent body would not compare equal to NoteBody{}.
    back.Body = NoteBody{"old line"};
    ReadNoteFile(back, path);
    expectSameHeaderFields(back, rec);
    EXPECT_EQ(back.Body, NoteBody{});
}

TEST_F(NoteFile, BodyWithBareLineFeedsIsWrittenBackWithCrLf)
{
    const QString path = folder() + QStringLiteral("lf.note");
    // The last line has no line end. It still counts as a line when read, and gets its CR LF when
    // written: three body bytes become six.
    writeBytes(path, sampleHeader() + "a\nb");
    TNoteRecord rec;
    rec.Body.emplace();
    ReadNoteFile(rec, path);
    EXPECT_EQ(rec.Body, (NoteBody{"a", "b"}));
    WriteNoteFile(rec, path);
    EXPECT_EQ(readBytes(path), sampleHeader() + "a\r\nb\r\n");
}

TEST_F(NoteFile, CountedStringsAreCutTo255Bytes)
{
    TNoteRecord rec = sampleRecord();
    // 300 bytes in a field that holds a length byte and 255 more: all 200 x fit, and 55 of the 100
    // y. The category starts right behind, at offset 256, so one byte too many would show in the
    // comparison from there on.
    rec.Name = QByteArray(200, 'x') + QByteArray(100, 'y');
    const QString path = folder() + QStringLiteral("long.note");
    WriteNoteFile(rec, path);
    const QByteArray bytes = readBytes(path);
    EXPECT_EQ(uchar(bytes[0]), 255);
    EXPECT_EQ(bytes.mid(1, 255), QByteArray(200, 'x') + QByteArray(55, 'y'));
    EXPECT_EQ(bytes.mid(256), sampleHeader().mid(256) + "a\r\nb\r\n");

    TNoteRecord back;
    ReadNoteFile(back, path);
    EXPECT_EQ(back.Name, QByteArray(200, 'x') + QByteArray(55, 'y'));
}

TEST_F(NoteFile, WritingCreatesAMissingNotesFolderButNotItsParent)
{
    const QString path = notesFolder() + QStringLiteral("n.note");
    ASSERT_FALSE(QFileInfo::exists(notesFolder()));
    WriteNoteFile(sampleRecord(), path);
    EXPECT_TRUE(QFileInfo(notesFolder()).isDir());

    // Two levels are missing here, the parent and Notes in it. Only the last folder of a path may
    // be created, so this write fails and must not leave the parent behind.
    const QString deep = folder() + QStringLiteral("missing/Notes/n.note");
    try {
        WriteNoteFile(sampleRecord(), deep);
        FAIL() << "no error for a missing parent folder";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "I/O error 3");
    }
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("missing")));
}

TEST_F(NoteFile, AFileInPlaceOfTheFolderRaisesAndIsLeftAlone)
{
    // A regular file has the name the folder needs, so the folder can neither be used nor created.
    const QString blocker = folder() + QStringLiteral("Notes");
    writeBytes(blocker, "not a folder");
    EXPECT_THROW(WriteNoteFile(sampleRecord(), blocker + QStringLiteral("/n.note")), InOutError);
    EXPECT_EQ(readBytes(blocker), QByteArray("not a folder"));
}

// Writes a note over an earlier one while writes past limit bytes fail, the way a full disk does.
class FailingWrite : public NoteFile
{
protected:
    // The earlier note takes 817 + 6 = 823 bytes and is written before the limit of 2000 is set.
    // The second one needs 817 + bodySize + 2 bytes, so bodySize must be above 1181 for the write
    // to fail.
    void writeOverAndFail(int bodySize)
    {
        QDir().mkpath(notesFolder());
        m_path = notesFolder() + QStringLiteral("keep.note");
        WriteNoteFile(sampleRecord(), m_path);
        m_before = readBytes(m_path);

        TNoteRecord bigger = sampleRecord();
        bigger.Body = NoteBody{QByteArray(bodySize, 'z')};
        FileSizeLimit limit(2000);
        try {
            WriteNoteFile(bigger, m_path);
            ADD_FAILURE() << "the write past the size limit succeeded";
        } catch (const StreamWriteError& e) {
            EXPECT_STREQ(e.what(), "Stream write error");
        }
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    void expectEarlierFileIntact()
    {
        EXPECT_EQ(readBytes(m_path), m_before);
        // Nothing half-written is left beside it either.
        EXPECT_EQ(QDir(notesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.note")});
    }

    // Both are filled by writeOverAndFail(), which therefore has to run before
    // expectEarlierFileIntact().
    QString m_path;
    QByteArray m_before;
};

TEST_F(FailingWrite, LeavesTheEarlierFileIntact)
{
    // Far more than Qt buffers, so the failure can already show while the data is being written.
    writeOverAndFail(100 * 1024);
    expectEarlierFileIntact();
}

// Smaller than Qt's write buffer, where the failure only shows when the data is flushed.
TEST_F(FailingWrite, LeavesTheEarlierFileIntactForASmallNote)
{
    writeOverAndFail(5000);
    expectEarlierFileIntact();
}

TEST_F(NoteFile, AFileThatCannotBeCreatedRaisesTheCreateError)
{
    const QString path = folder() + QStringLiteral("adir.note");
    // A folder at the note's own path stops the write even for root, which a folder without write
    // permission would not.
    QDir().mkpath(path);
    try {
        WriteNoteFile(sampleRecord(), path);
        FAIL() << "writing over a folder succeeded";
    } catch (const FileCreateError& e) {
        // Only the fixed start is compared, because the system's message after it depends on
        // platform and language.
        const std::string expected = "Cannot create file \"" + path.toStdString() + "\". ";
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        EXPECT_GT(std::string(e.what()).size(), expected.size()); // the system's message follows
        EXPECT_EQ(e.path(), path);
    }
}

TEST_F(NoteFile, ALockedNoteWrittenWithoutPasswordKeepsItsStoredDigits)
{
    const QString path = folder() + QStringLiteral("locked.note");
    const QByteArray digits = "123045255000017";
    writeBytes(path, sampleHeader() + digits + "\r\n");
    TNoteRecord rec;
    LoadNoteFile(path, rec);
    ASSERT_TRUE(rec.Encrypted);
    WriteNoteFile(rec, path);
    EXPECT_EQ(readBytes(path), sampleHeader() + digits + "\r\n");
    FreeNoteRecord(rec);
}

TEST_F(NoteFile, SetNoteCategoryChangesOnlyTheCategoryField)
{
    for (const bool encrypted : {false, true}) {
        const QString path = folder() + QStringLiteral("cat.note");
        TNoteRecord rec = sampleRecord();
        rec.Encrypted = encrypted;
        rec.Body = encrypted ? NoteBody{"065066067"} : NoteBody{"first", "", "third line"};
        WriteNoteFile(rec, path);
        const QByteArray before = readBytes(path);

        SetNoteCategory(path, "Work stuff");
        const QByteArray after = readBytes(path);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.left(256), before.left(256));
        EXPECT_EQ(after.mid(512), before.mid(512));
        // The expected field is zeros behind the length byte and the ten characters, so bytes 267
        // to 511 of the file must be zero as well.
        QByteArray category(256, '\0');
        putCounted(category, 0, "Work stuff");
        EXPECT_EQ(after.mid(256, 256), category);
    }
}

TEST_F(NoteFile, SetNoteCategoryKeepsTheFirst255Bytes)
{
    const QString path = folder() + QStringLiteral("cat.note");
    WriteNoteFile(sampleRecord(), path);
    SetNoteCategory(path, QByteArray(400, 'k'));
    const QByteArray after = readBytes(path);
    EXPECT_EQ(uchar(after[256]), 255);
    EXPECT_EQ(after.mid(257, 255), QByteArray(255, 'k'));
}

TEST_F(NoteFile, CopyMakesAnIndependentBodyAndCopiesEveryField)
{
    TNoteRecord src = sampleRecord();
    src.FileName = QStringLiteral("/somewhere/x.note");
    TNoteRecord dst;
    dst.Body = NoteBody{"stale"};
    CopyNoteRecord(src, dst);
    expectSameHeaderFields(dst, src);
    EXPECT_EQ(dst.FileName, src.FileName);
    EXPECT_EQ(dst.Body, src.Body);
    // Changing the source after the copy shows that the two bodies share nothing.
    src.Body->append("later");
    EXPECT_EQ(dst.Body, (NoteBody{"a", "b"}));

    // The body copied before must not survive this: dst ends with a body that is present but
    // empty.
    TNoteRecord noBody = InitialDefaultNote();
    CopyNoteRecord(noBody, dst);
    ASSERT_TRUE(dst.hasBody());
    EXPECT_TRUE(dst.Body->isEmpty());

    FreeNoteRecord(dst);
    EXPECT_FALSE(dst.hasBody());
}

} // namespace

namespace {

// The permission bits of what the path leads to, links followed. 0xFFFF marks a failed stat and
// can't be mistaken for a mode, as those end at 07777.
unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

TEST_F(NoteFile, NotesAreTheUsersAlone)
{
    // Under this mask, files and folders made with the usual modes would be 0644 and 0755,
    // readable by others. The mask belongs to the whole process, so it is put back before the
    // checks.
    const mode_t old = ::umask(022);
    const QString path = notesFolder() + QStringLiteral("a.note");
    WriteNoteFile(sampleRecord(), path);
    ::umask(old);
    EXPECT_EQ(modeOf(notesFolder()), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
}

// A note the user keeps outside the notes folder, or one the note-file export made, is rewritten in
// place as the user left it: with its mode, and behind a link to it, the note itself.
TEST_F(NoteFile, AnExistingNoteKeepsItsModeAndALinkLeadsToTheNote)
{
    const UmaskScope umask(022);
    const QString outside = folder() + QStringLiteral("shared.note");
    // A file created anew with 0664 would lose the group's write bit to the mask, and one with
    // 0400 can't be opened for writing by an ordinary user. Both must come through the rewrite
    // unchanged.
    for (const mode_t mode : {0664u, 0644u, 0400u}) {
        WriteNoteFile(sampleRecord(), outside);
        ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), mode), 0);
        TNoteRecord rec = sampleRecord();
        rec.Body = NoteBody{"edited"};
        WriteNoteFile(rec, outside);
        EXPECT_EQ(modeOf(outside), unsigned(mode));
        EXPECT_EQ(readBytes(outside).mid(kNoteHeaderSize), QByteArray("edited\r\n"));
    }

    const QString note = notesFolder() + QStringLiteral("210101000000001.note");
    WriteNoteFile(sampleRecord(), note);
    const QString link = folder() + QStringLiteral("desktop.note");
    ASSERT_EQ(::symlink(QFile::encodeName(note).constData(), QFile::encodeName(link).constData()), 0);
    TNoteRecord rec = sampleRecord();
    rec.Body = NoteBody{"through the link"};
    WriteNoteFile(rec, link);
    // Had the write replaced the link by a plain file, the text would be found under the link's
    // path while the note kept its old body.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(note).mid(kNoteHeaderSize), QByteArray("through the link\r\n"));
    EXPECT_EQ(modeOf(note), 0600u);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2); // shared.note, the link
}

TEST_F(NoteFile, OnlyARegularFileOfAUsableSizeIsRead)
{
    QDir().mkpath(notesFolder());
    // Opening a fifo for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    const QString fifo = notesFolder() + QStringLiteral("fifo.note");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = notesFolder() + QStringLiteral("huge.note");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxNoteFileBytes + 1)); // sparse: no disk space used
    }
    for (const QString& path : {fifo, huge}) {
        // The record starts out filled, so that the comparison after the error shows a refused
        // file changes none of its header fields.
        TNoteRecord rec = sampleRecord();
        try {
            ReadNoteFile(rec, path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const FileOpenError& error) {
            EXPECT_EQ(error.path(), path);
            EXPECT_TRUE(
                QString::fromUtf8(error.what()).startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)))
                << error.what();
        }
        expectSameHeaderFields(rec, sampleRecord());
    }
}

// What a locked note keeps secret, its password and its text, never reaches a file in the clear.
TEST_F(NoteFile, ALockedNotesPasswordAndTextAreNeverStoredInTheClear)
{
    TNoteRecord rec = sampleRecord();
    rec.Encrypted = true;
    rec.Body = NoteBody{"my bank PIN is 4711", "second secret line"};
    const QString path = notesFolder() + QStringLiteral("locked.note");
    WriteNoteFile(rec, path, "correct horse battery");
    // A rewrite without the password (a category change) keeps the ciphertext as it is.
    SetNoteCategory(path, "Work");
    // The walk takes in subfolders and hidden files, so a copy left anywhere under the test's
    // folder is searched too.
    QDirIterator it(folder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QByteArray bytes = readBytes(it.next());
        ++files;
        for (const QByteArray& secret :
             {QByteArray("4711"), QByteArray("second secret"), QByteArray("correct horse"), QByteArray("bank PIN")})
            EXPECT_FALSE(bytes.contains(secret)) << it.filePath().toStdString() << " holds " << secret.constData();
    }
    // Without this count the test would also pass if the walk had found no file at all.
    EXPECT_EQ(files, 1);
    TNoteRecord back;
    LoadNoteFile(path, back);
    EXPECT_EQ(back.Category, QByteArray("Work"));
    // Loaded without the password, the two lines of text come back as a single line of ciphertext.
    EXPECT_EQ(back.Body->size(), 1);
    FreeNoteRecord(back);
}

} // namespace
