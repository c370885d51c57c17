#include "app/settingsfile.h"

#include "platform/core/atomicfile.h"
#include "store/misc.h"
#include "store/notefilecheck.h"
#include "support/filesizelimit.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace {

class SettingsFile : public ::testing::Test
{
protected:
    // Builds the path and creates nothing, so a test of a missing file needs no preparation.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsFile, AMissingFileChangesNothing)
{
    ProgramSettings settings;
    // 2 here and 123 below match neither the first-run values nor the defaults of missing keys, so
    // a reset of either kind would show.
    settings.leftClick = 2;
    NoteDefaults defaults;
    defaults.fontColor = 123;
    EXPECT_FALSE(settingsfile::load(path("quillory.ini"), settings, defaults));
    EXPECT_EQ(settings.leftClick, 2);
    EXPECT_EQ(defaults.fontColor, 123);
}

TEST_F(SettingsFile, MissingKeysTakeTheirOwnDefaults)
{
    // The file exists, so load returns true, yet it has a single key and no [Defaults] section at
    // all; the other values must come from the defaults.
    writeAll(path("quillory.ini"), "[Settings]\r\nStartMinimized=0\r\n");
    // Start from the first-run values, which differ from the defaults of missing keys.
    ProgramSettings settings;
    NoteDefaults defaults;
    // Set to false so that the true expected below can come from load alone.
    defaults.toolbar = false;
    ASSERT_TRUE(settingsfile::load(path("quillory.ini"), settings, defaults));
    EXPECT_TRUE(settings.promptForName);
    EXPECT_FALSE(settings.startMinimized);
    EXPECT_EQ(settings.leftClick, 0);
    EXPECT_EQ(settings.middleClick, 1);
    EXPECT_EQ(settings.rightClick, 2);
    // A fresh ProgramSettings is saved as DoubleClick=1, so false shows that load stored the
    // default of a missing key instead of skipping the field.
    EXPECT_FALSE(settings.doubleClick);
    EXPECT_FALSE(settings.registerExtension);
    EXPECT_EQ(defaults.category, QByteArray("Other"));
    EXPECT_EQ(defaults.fontName, QByteArray("Verdana"));
    EXPECT_EQ(defaults.fontSize, 8);
    // Differs from the first-run colour in the same way: a fresh NoteDefaults is saved as
    // FontColor=0.
    EXPECT_EQ(defaults.fontColor, 0xFFFFFF);
    EXPECT_EQ(defaults.width, 310);
    EXPECT_EQ(defaults.height, 300);
    EXPECT_TRUE(defaults.toolbar);
    EXPECT_FALSE(defaults.onTop || defaults.richText || defaults.encrypted);
}

TEST_F(SettingsFile, MalformedValues)
{
    // 300 bytes, past the 255 that load keeps of a name.
    const QByteArray longName(300, 'n');
    // One rule per value: a click action out of range (7), hexadecimal written as $2 and as 0xFF,
    // a flag that is neither 0 nor 1, text where a number belongs, and blanks around a number and
    // a name.
    writeAll(path("quillory.ini"), "[Settings]\r\nLeftClick=7\r\nMiddleClick=-1\r\nRightClick=$2\r\nDoubleClick=5\r\n"
                                   "[Defaults]\r\nFontColor=0xFF\r\nFontSize=abc\r\nWindowWidth= 500 \r\nOnTop=x\r\n"
                                   "NoteName=" +
                                       longName + "\r\nFontName=  Courier New  \r\n");
    ProgramSettings settings;
    NoteDefaults defaults;
    ASSERT_TRUE(settingsfile::load(path("quillory.ini"), settings, defaults));
    // An action out of range turns into -1, not into the 0 that a missing key gives.
    EXPECT_EQ(settings.leftClick, -1);
    EXPECT_EQ(settings.middleClick, -1);
    EXPECT_EQ(settings.rightClick, 2);
    EXPECT_TRUE(settings.doubleClick);
    EXPECT_EQ(defaults.fontColor, 255);
    // Text that is no number counts as a missing key: abc gives the default size 8, as x gives
    // false for OnTop.
    EXPECT_EQ(defaults.fontSize, 8);
    EXPECT_EQ(defaults.width, 500);
    EXPECT_FALSE(defaults.onTop);
    EXPECT_EQ(defaults.category, longName.left(255));
    EXPECT_EQ(defaults.fontName, QByteArray("Courier New"));

    // What is saved is the value load settled on, so the 7 in the file is replaced by -1.
    settingsfile::save(path("quillory.ini"), settings, defaults);
    EXPECT_TRUE(readAll(path("quillory.ini")).contains("LeftClick=-1\r\n"));
}

// A hand-edited file cannot give new notes sizes the Defaults page could not set, which would make
// them notes that are not taken for notes once copied out of the notes folder.
TEST_F(SettingsFile, SizesAreHeldToTheDefaultsPagesRanges)
{
    struct Case
    {
        QByteArray keys;
        int fontSize, width, height;
    };
    const Case cases[] = {
        {"FontSize=1500\r\nWindowWidth=50000\r\nWindowHeight=5\r\n", 1000, 9999, 99},
        {"FontSize=0\r\nWindowWidth=-310\r\nWindowHeight=0x7FFFFFFF\r\n", 1, 99, 9999},
        {"FontSize=-2147483648\r\nWindowWidth=98\r\nWindowHeight=10000\r\n", 1, 99, 9999},
        {"FontSize=1000\r\nWindowWidth=99\r\nWindowHeight=9999\r\n", 1000, 99, 9999},
        {"FontSize=1\r\nWindowWidth=9999\r\nWindowHeight=99\r\n", 1, 9999, 99},
    };
    SetProgramFolder(ProgramFolder(m_dir.path(), QStringLiteral("quillory")));
    for (const Case& c : cases) {
        writeAll(path("quillory.ini"), "[Defaults]\r\n" + c.keys);
        ProgramSettings settings;
        NoteDefaults defaults;
        ASSERT_TRUE(settingsfile::load(path("quillory.ini"), settings, defaults));
        EXPECT_EQ(defaults.fontSize, c.fontSize) << c.keys.constData();
        EXPECT_EQ(defaults.width, c.width) << c.keys.constData();
        EXPECT_EQ(defaults.height, c.height) << c.keys.constData();

        TNoteRecord fromDefaults = InitialDefaultNote();
        defaults.applyTo(fromDefaults);
        TNoteRecord rec;
        InitNoteRecord(fromDefaults, rec);
        SetNoteBodyText(rec, "text");
        EXPECT_TRUE(notefilecheck::canBeNoteFile(EncodeNoteFile(rec))) << c.keys.constData();
        FreeNoteRecord(rec);
    }
}

TEST_F(SettingsFile, WritesEveryKeyInOrder)
{
    // With no file there yet, save creates one. The text below fixes the section and key order,
    // flags as 0 or 1, CRLF line ends and the empty line between sections.
    settingsfile::save(path("quillory.ini"), ProgramSettings(), NoteDefaults());
    EXPECT_EQ(readAll(path("quillory.ini")),
              QByteArray("[Settings]\r\nPromptForName=1\r\nStartMinimized=1\r\nLeftClick=0\r\nMiddleClick=1\r\n"
                         "RightClick=2\r\nDoubleClick=1\r\nRegister=0\r\n\r\n[Defaults]\r\nNoteName=Other\r\n"
                         "FontName=Verdana\r\nFontSize=8\r\nFontColor=0\r\nWindowWidth=310\r\nWindowHeight=300\r\n"
                         "OnTop=0\r\nToolbar=0\r\nRichText=0\r\nEncrypted=0\r\n"));
}

TEST_F(SettingsFile, KeysAndSectionsOfOthersSurvive)
{
    // A comment, an unknown key and an unknown section around one known key: save has to update
    // the file without dropping what it does not know.
    writeAll(path("quillory.ini"), "; by hand\r\n[Settings]\r\nMine=1\r\nStartMinimized=0\r\n\r\n[Extra]\r\nA=b\r\n");
    ProgramSettings settings;
    settings.startMinimized = false;
    NoteDefaults defaults;
    defaults.fontColor = -1;
    settingsfile::save(path("quillory.ini"), settings, defaults);
    // The second save must find the keys and the section that the first one added; if it appended
    // them again, the count of [Defaults] below would be 2.
    settingsfile::save(path("quillory.ini"), settings, defaults);
    const QByteArray text = readAll(path("quillory.ini"));
    // StartMinimized keeps its place after Mine, and PromptForName, which was missing, goes in
    // behind the last key of the section, so the order of a new file does not apply here.
    EXPECT_TRUE(text.startsWith("; by hand\r\n[Settings]\r\nMine=1\r\nStartMinimized=0\r\nPromptForName=1\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\r\n[Extra]\r\nA=b\r\n"));
    EXPECT_TRUE(text.contains("FontColor=-1\r\n"));
    EXPECT_EQ(text.count("[Defaults]"), 1);
}

TEST_F(SettingsFile, AnUnwritableFileIsAnErrorNamingIt)
{
    // The parent folder does not exist and save does not create it. This fails for root too, which
    // a read-only file would not.
    const QString target = path("missing/quillory.ini");
    try {
        settingsfile::save(target, ProgramSettings(), NoteDefaults());
        // FAIL returns from the test, so the check of writeCategories below is not reached when
        // save raises nothing.
        FAIL() << "no error";
    } catch (const ESettingsWrite& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + target);
    }
    EXPECT_THROW(settingsfile::writeCategories(path("missing/categories.ini"), {"Work"}), ESettingsWrite);
}

// categories.ini that cannot be written raises the input/output error, as its reader's does.
TEST_F(SettingsFile, AnUnwritableCategoriesFileIsAnInputOutputError)
{
    // Turns the outcome into text, so a call that raises nothing fails the comparison with "no
    // error" instead of passing unnoticed.
    const auto messageOf = [](const QString& target) {
        try {
            settingsfile::writeCategories(target, {"Work"});
        } catch (const ESettingsWrite& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(path("missing/categories.ini")), "I/O error 3");
    // A folder now stands where the file should go, which gives another error number than the
    // missing parent folder above: 5 instead of 3.
    ASSERT_TRUE(QDir().mkpath(path("categories.ini")));
    EXPECT_EQ(messageOf(path("categories.ini")), "I/O error 5");
}

TEST_F(SettingsFile, CategoriesFileListsAllButReceivedCategories)
{
    // Names ending in a bracket and a space are left out, here "[Received] " and "Old] ", while
    // "Other]" stays because it lacks the space. CR and LF inside a name become one space apiece,
    // so "Two\r\nlines" has two spaces and still takes one line.
    settingsfile::writeCategories(path("categories.ini"),
                                  {"Work", "[Received] ", "Home ", "Old] ", "Other]", "Two\r\nlines"});
    EXPECT_EQ(readAll(path("categories.ini")), QByteArray("Work\r\nHome \r\nOther]\r\nTwo  lines\r\n"));
    // When no name is left to list, the file is still rewritten, and the lines of the first call
    // are gone.
    settingsfile::writeCategories(path("categories.ini"), {"[Received] "});
    EXPECT_EQ(readAll(path("categories.ini")), QByteArray());
}

TEST_F(SettingsFile, CategoriesFileReadingRules)
{
    // Starts as true, so the false expected below must have been stored by the call.
    bool exists = true;
    EXPECT_TRUE(settingsfile::readCategories(path("categories.ini"), &exists).isEmpty());
    EXPECT_FALSE(exists);

    // CRLF, a lone CR and a lone LF all end a line, and the last line needs no end. Lines holding
    // nothing but blanks or control characters are skipped. Spaces around a name are part of it,
    // so the three spellings of Work are three categories.
    writeAll(path("categories.ini"), "Work\r\n Work\r\nWork \r\n\r\n \t \r\n\x01\r\nHome\rJobs\nLast");
    const QList<QByteArray> expected = {"Work", " Work", "Work ", "Home", "Jobs", "Last"};
    EXPECT_EQ(settingsfile::readCategories(path("categories.ini"), &exists), expected);
    EXPECT_TRUE(exists);

    // The list is empty as for a missing file; exists is what tells the two cases apart.
    writeAll(path("categories.ini"), "\r\n  \r\n");
    EXPECT_TRUE(settingsfile::readCategories(path("categories.ini"), &exists).isEmpty());
    EXPECT_TRUE(exists);
}

TEST_F(SettingsFile, AnUnreadableCategoriesFileIsAnError)
{
    // A folder under that name is there but cannot be read as a file, which must raise an error
    // and not pass for an empty list.
    ASSERT_TRUE(QDir().mkpath(path("categories.ini")));
    bool exists = false;
    EXPECT_THROW(settingsfile::readCategories(path("categories.ini"), &exists), std::runtime_error);
}

} // namespace

namespace {

// Runs body in a thread and fails the test when it does not return within a few seconds: a read
// that blocks on a FIFO would otherwise hang the whole suite.
template <typename Body> void returnsPromptly(Body body)
{
    // Atomic because the worker sets it while this thread polls it. It is set after body has
    // returned, so true means the read is over.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    // At most 100 waits of 50 ms, about 5 seconds, ending early once body is done.
    for (int i = 0; i < 100 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
        ADD_FAILURE() << "the read blocked";
        // A thread stuck in a read cannot be joined, and destroying it while joinable would call
        // std::terminate. The process ends at once because the worker still refers to this
        // function's locals; the tests after this one do not run.
        worker.detach();
        std::_Exit(1);
    }
    worker.join();
}

} // namespace

TEST_F(SettingsFile, AFifoInPlaceOfEitherFileIsUnreadableAndBlocksNothing)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. Mode
    // 0600 lets the owner read, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("quillory.ini")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("categories.ini")).constData(), 0600), 0);
    returnsPromptly([&] {
        ProgramSettings settings;
        settings.leftClick = 2;
        NoteDefaults defaults;
        // Unreadable: every key takes its default.
        EXPECT_TRUE(settingsfile::load(path("quillory.ini"), settings, defaults));
        // Unlike a missing file, which leaves the 2 in place, an unreadable one resets it.
        EXPECT_EQ(settings.leftClick, 0);
        EXPECT_EQ(defaults.fontColor, 0xFFFFFF);
        bool exists = false;
        EXPECT_THROW(settingsfile::readCategories(path("categories.ini"), &exists), std::runtime_error);
        // The flag is set even though the call throws: something is there, it just cannot be read.
        EXPECT_TRUE(exists);
        // Nothing is written over what could not be read.
        EXPECT_THROW(settingsfile::save(path("quillory.ini"), settings, defaults), ESettingsWrite);
    });
    // A save that replaced the FIFO by renaming a new file over it would leave a regular file
    // here.
    EXPECT_TRUE(QFileInfo(path("quillory.ini")).isFile() == false);
}

TEST_F(SettingsFile, AFileTooLargeToReadWholeIsNotCutByARewrite)
{
    QByteArray big = "[Settings]\r\nStartMinimized=0\r\n[Mine]\r\n";
    // Adds lines of 1006 bytes until the text is past 4 MiB (4194304 bytes).
    while (big.size() <= (4 << 20))
        big += "Key=" + QByteArray(1000, 'v') + "\r\n";
    // The last line is what would vanish if save read just the first part of the file and wrote
    // that back.
    big += "Tail=kept\r\n";
    writeAll(path("quillory.ini"), big);
    try {
        settingsfile::save(path("quillory.ini"), ProgramSettings(), NoteDefaults());
        ADD_FAILURE() << "the file was rewritten";
    } catch (const ESettingsWrite& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + path("quillory.ini"));
    }
    EXPECT_EQ(readAll(path("quillory.ini")), big);
}

TEST_F(SettingsFile, BothFilesAreWrittenForTheUserAlone)
{
    // With this mask a file created in the usual way would end up as 0644, so the 0600 below must
    // be asked for by the code under test. The mask belongs to the whole process and is put back
    // for the later tests.
    const mode_t old = ::umask(022);
    settingsfile::save(path("quillory.ini"), ProgramSettings(), NoteDefaults());
    settingsfile::writeCategories(path("categories.ini"), {"Work"});
    ::umask(old);
    for (const char* name : {"quillory.ini", "categories.ini"}) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        // The mask drops the file type from st_mode and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

namespace {

// A small file system that fills up: a tmpfs where this machine lets the test mount one (root,
// outside a locked-down container), else a file-size limit that fails writes the same way.
class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The mount covers the temporary folder itself, so every path built from m_dir then lies
        // on the 128 KiB file system.
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=128k,mode=0700") == 0;
        if (!m_mounted)
            std::fprintf(stderr, "no tmpfs can be mounted here (%s): a file-size limit stands in\n",
                         std::strerror(errno));
        // Has to follow the mount, which would otherwise hide the new folder beneath it.
        QDir().mkpath(notes());
    }
    void TearDown() override
    {
        // Runs before m_dir is destroyed, so the folder is no mount point when it is removed.
        // MNT_DETACH lets the unmount succeed even while something on it is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    // Fills what is left of the disk, or limits every file to a size the next write passes.
    std::unique_ptr<FileSizeLimit> fill()
    {
        // The caller holds the returned object to the end of its test; on the tmpfs it gets null,
        // as the filler file does the work there.
        if (!m_mounted)
            return std::make_unique<FileSizeLimit>(4096);
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        // Unbuffered, so a write that finds no room reports it at once; a buffer would accept the
        // block and hide the shortage.
        EXPECT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Ends at the first block that is refused or written in part.
        while (filler.write(block) == block.size()) {
        }
        return nullptr;
    }
    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString notes() const { return m_dir.filePath(QStringLiteral("Notes")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

TEST_F(FullDisk, EarlierFilesSurviveAndTheErrorNamesTheFile)
{
    TNoteRecord rec = InitialDefaultNote();
    rec.Name = "Kept";
    rec.Body = NoteBody{"the text before"};
    const QString note = notes() + QStringLiteral("/21010100000001.note");
    WriteNoteFile(rec, note);
    settingsfile::save(file("quillory.ini"), ProgramSettings(), NoteDefaults());
    settingsfile::writeCategories(file("categories.ini"), {"Work", "Home"});
    // Taken while there is still room, to be compared byte for byte after the failed writes.
    const QByteArray noteBefore = readAll(note);
    const QByteArray settingsBefore = readAll(file("quillory.ini"));
    const QByteArray categoriesBefore = readAll(file("categories.ini"));

    const auto full = fill();
    // 64 KiB, well over the 4096 byte limit that stands in for the full disk.
    rec.Body = NoteBody{QByteArray(64 * 1024, 'n')};
    EXPECT_THROW(WriteNoteFile(rec, note), StreamWriteError);
    NoteDefaults defaults;
    // Makes the settings file longer than 4096 bytes; with its usual short values it would still
    // fit under the limit and be saved.
    defaults.fontName = QByteArray(8000, 'F');
    try {
        settingsfile::save(file("quillory.ini"), ProgramSettings(), defaults);
        ADD_FAILURE() << "the settings file was written on a full disk";
    } catch (const ESettingsWrite& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + file("quillory.ini"));
    }
    // 2000 lines of 27 bytes with their line ends, about 54000 bytes, for the same reason.
    QList<QByteArray> many(2000, QByteArray("a category of some length"));
    try {
        settingsfile::writeCategories(file("categories.ini"), many);
        ADD_FAILURE() << "categories.ini was written on a full disk";
    } catch (const ESettingsWrite& error) {
        // The run-time library's input/output error of a write that did not reach the disk.
        EXPECT_STREQ(error.what(), "I/O error 101");
    }
    EXPECT_EQ(readAll(note), noteBefore);
    EXPECT_EQ(readAll(file("quillory.ini")), settingsBefore);
    EXPECT_EQ(readAll(file("categories.ini")), categoriesBefore);
    // A failed write must also remove its temporary file. Both folders are searched, with hidden
    // names included, since entryList leaves those out by default.
    for (const QString& folder : {m_dir.path(), notes()}) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(atomicfile::isTemporaryName(name)) << name.toStdString();
    }
}

} // namespace
