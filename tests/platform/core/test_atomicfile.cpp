/*
 * Checks that replacing a file is all or nothing: after a write the path holds either the complete
 * new content or the old, and no temporary stays beside it. Most tests prepare a file in a fresh
 * temporary folder, call write or drive a Replacement themselves, and then examine content, mode,
 * group and folder listing with the small helpers. The kind of file decides the resulting mode and
 * how links are treated. Tests that need other owners run as root or are skipped, and two use a
 * child process for what cannot be undone or survived.
 */
#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/filemode.h"
#include "support/filesizelimit.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails any comparison
// with real content instead of needing a check of its own.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFile, WritesAndReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.note"));
    ASSERT_TRUE(atomicfile::write(path, "first"));
    // The second content has another length than the first, so leftovers of the old content or a
    // cut-off new one would show.
    ASSERT_TRUE(atomicfile::write(path, "second, longer"));
    EXPECT_EQ(readAll(path), QByteArray("second, longer"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

TEST(AtomicFile, WriteFailureLeavesTheOldContent)
{
    // A file-size limit makes the write fail part-way, as a full disk would, even for root. The
    // small case is smaller than Qt's write buffer, where the failure only shows at the flush.
    for (const qsizetype size : {qsizetype(3000), qsizetype(1 << 20)}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.note"));
        ASSERT_TRUE(atomicfile::write(path, "old"));
        {
            // Lives in its own block so that the limit is gone again before the results are read
            // and the next round creates its files.
            FileSizeLimit limit(2000);
            QString error;
            atomicfile::Failure failure = atomicfile::Failure::None;
            EXPECT_FALSE(atomicfile::write(path, QByteArray(size, 'x'), &error, &failure)) << size;
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(failure, atomicfile::Failure::Write);
        }
        EXPECT_EQ(readAll(path), QByteArray("old")) << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST(AtomicFile, MissingFolderFails)
{
    QTemporaryDir dir;
    atomicfile::Failure failure = atomicfile::Failure::None;
    // The error text is optional, and null is passed for it here. The failure is Create and not
    // Write, because no temporary can be made in a folder that does not exist.
    EXPECT_FALSE(atomicfile::write(dir.filePath(QStringLiteral("no/such/a.note")), "x", nullptr, &failure));
    EXPECT_EQ(failure, atomicfile::Failure::Create);
}

unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    // Follows symbolic links and keeps the permission bits together with setuid, setgid and
    // sticky. The value for a failed stat, 0xFFFF, is larger than the highest possible mode of
    // 07777, so it cannot be mistaken for one.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

TEST(AtomicFile, NewContentIsTheUsersAloneUnlessTheFileWasStricter)
{
    QTemporaryDir dir;
    // The umask belongs to the whole process, so it is fixed here and put back at the end. With
    // 022 an ordinary new file would get 0644, which makes the 0600 expected below the work of the
    // write and not of the umask.
    const mode_t old = ::umask(022);
    const QString path = dir.filePath(QStringLiteral("a.note"));
    ASSERT_TRUE(atomicfile::write(path, "first"));
    EXPECT_EQ(modeOf(path), 0600u);
    // A file that others could read is closed to them by the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(atomicfile::write(path, "second"));
    EXPECT_EQ(modeOf(path), 0600u);
    // A read-only file stays read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
    // The write succeeds on a file without write permission because it puts a new file in the old
    // one's place, which takes permission on the folder and not on the file.
    ASSERT_TRUE(atomicfile::write(path, "third"));
    EXPECT_EQ(modeOf(path), 0400u);
    EXPECT_EQ(readAll(path), QByteArray("third"));
    ::umask(old);
}

// One combination of kind, umask and earlier file, with the mode expected after the write.
struct ModeCase
{
    const char* name;
    atomicfile::FileKind kind;
    mode_t umask;
    int oldMode; // -1: no file before
    unsigned expected;
};

// The program's own files are the user's alone whatever the umask; a document takes the mode a new
// file of the user's gets, or keeps its own.
TEST(AtomicFile, ModeFollowsTheKindOfFileTheUmaskAndTheOldFile)
{
    using atomicfile::FileKind;
    // A new document gets 0666 without the bits of the umask: 0644 for 022 and 0600 for 077. A new
    // note is 0600 under 022 as well, but an existing note keeps its mode like a document does,
    // whatever the umask. A private file loses the bits for others and the group even when the old
    // one had them, so 0640 becomes 0600.
    const ModeCase cases[] = {
        {"own file, umask 022", FileKind::Private, 022, -1, 0600},
        {"own file, umask 077", FileKind::Private, 077, -1, 0600},
        {"own file over one others could read", FileKind::Private, 022, 0640, 0600},
        {"document, umask 022", FileKind::Document, 022, -1, 0644},
        {"document, umask 077", FileKind::Document, 077, -1, 0600},
        {"document over one of mode 0640", FileKind::Document, 022, 0640, 0640},
        {"document over one of mode 0604, umask 077", FileKind::Document, 077, 0604, 0604},
        {"new note, umask 022", FileKind::Note, 022, -1, 0600},
        {"note over one of mode 0664", FileKind::Note, 022, 0664, 0664},
        {"note over one of mode 0644, umask 077", FileKind::Note, 077, 0644, 0644},
        {"note over a read-only one", FileKind::Note, 022, 0400, 0400},
    };
    for (const ModeCase& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a"));
        if (c.oldMode >= 0) {
            ASSERT_TRUE(atomicfile::write(path, "old"));
            // chmod is not filtered by the umask, so the old file has exactly the mode of the row,
            // whatever write gave it.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.oldMode)), 0);
        }
        {
            // Covers the write under test alone; the preparation above runs with the umask of the
            // process.
            const UmaskScope umask(c.umask);
            ASSERT_TRUE(atomicfile::write(path, "new", nullptr, nullptr, c.kind)) << c.name;
        }
        EXPECT_EQ(fileMode(path), c.expected) << c.name;
        EXPECT_EQ(readAll(path), QByteArray("new")) << c.name;
    }
}

// Uses lstat, which looks at the link itself. stat would follow it and report the target, and a
// dangling link would look like a missing file.
bool isLink(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A document behind a symbolic link (a dotfiles folder), or a note opened through a link to it: the
// link stays, its final target gets the content, keeping its mode, and no temporary stays in either
// folder.
TEST(AtomicFile, DocumentOrNoteIsWrittenThroughSymbolicLinks)
{
    struct LinkCase
    {
        const char* name;
        QStringList links; // each entry: link path, then what it points to, relative to the folder
        QString target;
        bool targetExists;
    };
    // A relative target counts from the folder of its link, so "../dots/list" in config leads to
    // dots/list. The @ stands for the temporary folder, known only at run time, and makes the
    // second link of the chain an absolute one: config/list to dots/list to store/list.
    const LinkCase cases[] = {
        {"relative link", {QStringLiteral("config/list"), QStringLiteral("real")}, QStringLiteral("config/real"), true},
        {"chain into another folder",
         {QStringLiteral("config/list"), QStringLiteral("../dots/list"), QStringLiteral("dots/list"),
          QStringLiteral("@/store/list")},
         QStringLiteral("store/list"),
         true},
        {"dangling link",
         {QStringLiteral("config/list"), QStringLiteral("../dots/new")},
         QStringLiteral("dots/new"),
         false},
    };
    for (const atomicfile::FileKind kind : {atomicfile::FileKind::Document, atomicfile::FileKind::Note})
        for (const LinkCase& c : cases) {
            QTemporaryDir dir;
            for (const char* folder : {"config", "dots", "store"})
                ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
            const QString target = dir.filePath(c.target);
            if (c.targetExists) {
                ASSERT_TRUE(atomicfile::write(target, "old"));
                // 0640 differs from the mode of a new note, 0600, and of a new document, 0644, so
                // a kept mode can be told from a newly given one.
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
            }
            // Takes the list two entries at a time, the link and then its target. The target comes
            // first in symlink() and the link second.
            for (qsizetype i = 0; i + 1 < c.links.size(); i += 2) {
                QString to = c.links[i + 1];
                to.replace(QLatin1Char('@'), dir.path());
                ASSERT_EQ(::symlink(QFile::encodeName(to).constData(),
                                    QFile::encodeName(dir.filePath(c.links[i])).constData()),
                          0);
            }
            const QString path = dir.filePath(QStringLiteral("config/list"));
            {
                const UmaskScope umask(022);
                ASSERT_TRUE(atomicfile::write(path, "new", nullptr, nullptr, kind)) << c.name;
            }
            for (qsizetype i = 0; i + 1 < c.links.size(); i += 2)
                EXPECT_TRUE(isLink(dir.filePath(c.links[i]))) << c.name << " " << c.links[i].toStdString();
            EXPECT_EQ(readAll(target), QByteArray("new")) << c.name;
            // Applies to the dangling link, where the write creates the target. The umask of 022
            // is in force there, and the two kinds differ as they do without a link.
            const unsigned newMode = kind == atomicfile::FileKind::Note ? 0600u : 0644u;
            EXPECT_EQ(fileMode(target), c.targetExists ? 0640u : newMode) << c.name;
            // All three folders are searched, hidden files included, since a temporary could have
            // been made beside the link, beside a link in the middle of the chain, or beside the
            // target.
            for (const char* folder : {"config", "dots", "store"})
                for (const QString& name :
                     QDir(dir.filePath(QString::fromLatin1(folder))).entryList(QDir::Files | QDir::Hidden))
                    EXPECT_FALSE(atomicfile::isTemporaryName(name)) << c.name << " " << name.toStdString();
        }
}

// Another user's link in a sticky folder that everyone may write (/tmp) could steer the write into
// the user's own files; such a link is followed only where the system would follow it itself.
TEST(AtomicFile, LinksAreFollowedOnlyWhereTheSystemWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another owner needs root";
    const uid_t me = ::geteuid();
    // The two ids need no accounts on the system, as root may give files to any number. They
    // differ from each other and from root, so owner, folder owner and user can be told apart.
    constexpr uid_t kOther = 12345;
    constexpr uid_t kFolderOwner = 23456;
    struct ProtectedCase
    {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool throughOwnLink; // the shared link is reached through a link of the user's elsewhere
        bool targetExists;
        bool followed;
    };
    // A link is refused when three things hold together: the folder is sticky, everyone may write
    // to it, and the link belongs neither to the user nor to the folder's owner. Each of the
    // followed rows breaks one of these. Mode 01770, for example, is sticky but closed to others,
    // and 0777 is open to all but not sticky.
    const ProtectedCase cases[] = {
        {"another's link in a sticky folder all may write", 01777, me, kOther, false, true, false},
        {"another's dangling link there", 01777, me, kOther, false, false, false},
        {"another's link there, reached through the user's own link", 01777, me, kOther, true, true, false},
        {"the user's own link in another's sticky folder", 01777, kFolderOwner, me, false, true, true},
        {"the folder owner's link there", 01777, kFolderOwner, kFolderOwner, false, true, true},
        {"another's link in a folder all may write, not sticky", 0777, me, kOther, false, true, true},
        {"another's link in a sticky folder only its group may write", 01770, me, kOther, false, true, true},
    };
    for (const atomicfile::FileKind kind : {atomicfile::FileKind::Document, atomicfile::FileKind::Note})
        for (const ProtectedCase& c : cases) {
            QTemporaryDir dir;
            const QByteArray shared = QFile::encodeName(dir.filePath(QStringLiteral("shared")));
            const QString victim = dir.filePath(QStringLiteral("victim"));
            const QString link = dir.filePath(QStringLiteral("shared/link"));
            ASSERT_EQ(::mkdir(shared.constData(), 0700), 0);
            ASSERT_EQ(::chown(shared.constData(), c.folderOwner, gid_t(-1)), 0);
            // Set separately because the mode given to mkdir is filtered by the umask, which would
            // take away the write permission for everyone that the rows depend on.
            ASSERT_EQ(::chmod(shared.constData(), c.folderMode), 0);
            if (c.targetExists)
                ASSERT_TRUE(atomicfile::write(victim, "old"));
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
            // lchown changes the owner of the link itself. chown would follow it and change the
            // target, or fail where the link is dangling.
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, gid_t(-1)), 0);
            QString path = link;
            // The user's own link lies outside the shared folder and may be followed, but it leads
            // to the shared one. The rule therefore has to be applied to each link on the way and
            // not just to the first.
            if (c.throughOwnLink) {
                path = dir.filePath(QStringLiteral("mine"));
                ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()), 0);
            }
            QString error;
            atomicfile::Failure failure = atomicfile::Failure::None;
            EXPECT_EQ(atomicfile::write(path, "new", &error, &failure, kind), c.followed) << c.name;
            EXPECT_TRUE(isLink(link)) << c.name;
            // QDir::System is needed for the listing to include a dangling link; Hidden brings in
            // a temporary whose name starts with a dot.
            const QStringList left =
                QDir(QFile::decodeName(shared)).entryList(QDir::Files | QDir::System | QDir::Hidden);
            EXPECT_EQ(left, QStringList{QStringLiteral("link")}) << c.name;
            if (c.followed) {
                EXPECT_EQ(readAll(victim), QByteArray("new")) << c.name;
                continue;
            }
            // A refused link is reported like a temporary that could not be created, with the text
            // for a denied permission. The target stays as it was: old content unchanged, and a
            // missing target still missing.
            EXPECT_EQ(failure, atomicfile::Failure::Create) << c.name;
            EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EACCES))) << c.name;
            EXPECT_EQ(QFile::exists(victim), c.targetExists) << c.name;
            if (c.targetExists)
                EXPECT_EQ(readAll(victim), QByteArray("old")) << c.name;
        }
}

gid_t groupOf(const QString& path)
{
    struct stat st
    {
    };
    // Gives gid_t(-1) when the file cannot be examined, which matches none of the groups compared
    // here.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// A 0640 report of the user's and the group team's stays the team's when it is replaced.
TEST(AtomicFile, ReplacedFileKeepsItsGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another group needs root";
    constexpr gid_t kTeam = 12345;
    using atomicfile::FileKind;
    for (const FileKind kind : {FileKind::Private, FileKind::Document, FileKind::Note}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report"));
        ASSERT_TRUE(atomicfile::write(path, "old"));
        // An owner of uid_t(-1) leaves the owner as it is and changes the group alone.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), kTeam), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        ASSERT_TRUE(atomicfile::write(path, "new", nullptr, nullptr, kind));
        EXPECT_EQ(groupOf(path), kTeam) << int(kind);
        // The group is kept for all three kinds, but a private file gives it no access: 0640 turns
        // into 0600, while documents and notes stay 0640.
        EXPECT_EQ(fileMode(path), kind == FileKind::Private ? 0600u : 0640u) << int(kind);
        EXPECT_EQ(readAll(path), QByteArray("new"));
    }
}

// A user who is not in the file's group cannot keep it: the file is still written, and the user's
// own group gets no more than everyone else, not what was meant for the other group.
TEST(AtomicFile, GroupThatCannotBeKeptGetsNoMoreThanOthers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    constexpr uid_t kUser = 12345;
    constexpr gid_t kUsersGroup = 12345;
    constexpr gid_t kOtherGroup = 34567;
    QTemporaryDir dir;
    // QTemporaryDir creates its folder for the owner alone. The child acts as another user and
    // could not reach the files inside without this.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString path = folder + QStringLiteral("/report");
    ASSERT_TRUE(atomicfile::write(path, "old"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kUser, kOtherGroup), 0);
    // The group may write and others may only read. This difference is what the mode expected at
    // the end depends on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    // Giving up root cannot be taken back, so it is done in a child. The parent stays root and can
    // still check the result and remove the folder.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: after setuid the process no longer has the right to change its
        // groups. Clearing the supplementary groups makes sure that the user is not a member of
        // the file's group. Exit code 2 stands for a failure here, 1 for a failed write and 0 for
        // success.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUsersGroup) != 0 || ::setuid(kUser) != 0)
            ::_exit(2);
        ::_exit(atomicfile::write(path, "new", nullptr, nullptr, atomicfile::FileKind::Document) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_EQ(groupOf(path), kUsersGroup);
    // The old mode was 0664. The file now belongs to the user's own group, which gets the 4 of
    // everyone else and not the 6 meant for the other group.
    EXPECT_EQ(fileMode(path), 0644u);
}

// The temporary's descriptor reads back what was written, from the same file after the commit,
// whatever is put under the name since.
TEST(AtomicFile, DuplicateDescriptorReadsTheCommittedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.TEMP"));
    int fd = -1;
    {
        atomicfile::Replacement input(path, atomicfile::FileKind::Private);
        ASSERT_TRUE(input.isOpen());
        ASSERT_TRUE(input.write("written"));
        // Taken before the commit and still used after the Replacement is gone, so the duplicate
        // has to be closed by the test itself.
        fd = input.duplicateDescriptor();
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(input.commit());
    }
    // Removing the file and writing a new one puts a different file under the same name. The
    // descriptor still refers to the first, which lives on without a name as long as it is open.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(atomicfile::write(path, "put there since"));
    char buf[32] = {};
    // Reads at offset 0 without regard to the current position, which a duplicated descriptor
    // shares with the original and which stands after the written bytes. The 7 is the length of
    // "written", and the zeroed buffer ends the string behind it.
    EXPECT_EQ(::pread(fd, buf, sizeof buf, 0), 7);
    EXPECT_EQ(QByteArray(buf), QByteArray("written"));
    ::close(fd);
}

// A writer that opens the temporary by name (the HTML converter): its content lands on commit, and
// nothing of it without one.
TEST(AtomicFile, ReplacementTakesWhatWasWrittenUnderTheTemporarysName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(atomicfile::write(path, "old"));
    // Opens the file by its name and not through the Replacement, as a separate program would. The
    // QFile is closed on return, so its buffered data is in the file before a commit follows.
    const auto writeByName = [](const QString& name, const QByteArray& data) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
    };
    {
        // Never committed: leaving the block has to remove the temporary and leave the old page
        // alone.
        atomicfile::Replacement abandoned(path, atomicfile::FileKind::Document);
        ASSERT_TRUE(abandoned.isOpen());
        ASSERT_TRUE(writeByName(abandoned.temporaryPath(), "half a pa"));
    }
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.htm")});

    atomicfile::Replacement page(path, atomicfile::FileKind::Document);
    ASSERT_TRUE(page.isOpen());
    ASSERT_TRUE(writeByName(page.temporaryPath(), "the whole page"));
    ASSERT_TRUE(page.commit()) << page.errorText().toStdString();
    EXPECT_EQ(readAll(path), QByteArray("the whole page"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.htm")});

    // A folder cannot be replaced by a file. This already shows when the Replacement is built, so
    // a caller has to look at isOpen() before writing.
    atomicfile::Replacement folder(dir.path(), atomicfile::FileKind::Document);
    EXPECT_FALSE(folder.isOpen());
    EXPECT_EQ(folder.failure(), atomicfile::Failure::Create);
    EXPECT_EQ(folder.errorText(), QString::fromLocal8Bit(std::strerror(EISDIR)));
}

TEST(AtomicFile, LeftoversOfAKilledWriteAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString notes = dir.path();
    const auto make = [&](const QString& name) {
        QFile f(QDir(notes).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // A temporary is named after its file, followed by the marker, six characters and the ending.
    // The names in the second list each miss something: the marker, one of the six characters, or
    // the ending at the very end. The note itself is kept too.
    const QStringList leftovers = {QStringLiteral("210101000000001.note.~qly-Ab3dEf.tmp"),
                                   QStringLiteral("quillory.ini.~qly-ZZZZZZ.tmp")};
    const QStringList kept = {QStringLiteral("210101000000001.note"), QStringLiteral("mine.tmp"),
                              QStringLiteral("a.note.~qly-short.tmp"), QStringLiteral("a.note.~qly-Ab3dEf.tmp.note")};
    for (const QString& name : leftovers + kept)
        make(name);
    EXPECT_TRUE(atomicfile::isTemporaryName(leftovers.first()));
    // A temporary younger than this start may belong to a write still under way.
    EXPECT_EQ(atomicfile::removeLeftovers(notes, QDateTime::currentDateTime().addSecs(-60)), 0);
    EXPECT_EQ(atomicfile::removeLeftovers(notes, QDateTime::currentDateTime().addSecs(60)), 2);
    QStringList left = QDir(notes).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(AtomicFile, ATemporaryOfItsOwnFormIsWhatAWriteLeavesWhileUnderWay)
{
    // A write killed between creating its temporary and the rename leaves exactly such a file: a
    // child process is stopped by a file-size limit signal in the middle of writing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.note"));
    const pid_t child = ::fork();
    if (child == 0) {
        // Soft and hard limit are both 100 bytes, far below the 4096 written. The default action
        // for SIGXFSZ is restored as well, since an ignored signal would let the write fail with
        // an error and clean up after itself.
        struct rlimit limit = {100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        // The signal ends the child inside this call, so no destructor gets to remove the
        // temporary. If the call did return, the child would exit normally and the check for a
        // signal in the parent would fail.
        atomicfile::write(path, QByteArray(4096, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Exactly one file: the temporary, and nothing under the final name. The assertion also
    // protects first() on the next lines from an empty list.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(atomicfile::isTemporaryName(left.first())) << left.first().toStdString();
    // One second ahead, so that the file just left behind counts as older than the given time and
    // is removed.
    EXPECT_EQ(atomicfile::removeLeftovers(dir.path(), QDateTime::currentDateTime().addSecs(1)), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
