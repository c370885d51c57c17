#include "app/commandline.h"

#include "platform/core/ascii.h"
#include "platform/core/nativepath.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whitespace at the ends and letter case do not matter, but the whole text has to be one known
// word: /HELPME and /NEW /SHOW both give Nothing.
TEST(CommandLine, WordsAreTrimmedAndUpperCased)
{
    const struct
    {
        const char* text;
        CommandKind kind;
    } cases[] = {
        {"?", CommandKind::Help},
        {"/?", CommandKind::Help},
        {"/HELP", CommandKind::Help},
        {" /help ", CommandKind::Help},
        {"/Help", CommandKind::Help},
        {"\t/HELP\r\n", CommandKind::Help},
        {"/HELPME", CommandKind::Nothing},
        {"/SHOW ", CommandKind::Show},
        {"/show", CommandKind::Show},
        {"/new ", CommandKind::NewNote},
        {"/NEW /SHOW", CommandKind::Nothing},
        {"", CommandKind::Nothing},
        {"   ", CommandKind::Nothing},
        {"HELP", CommandKind::Nothing},
        {"/\xe9", CommandKind::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandline::interpret(c.text).kind, c.kind) << c.text;
}

TEST(CommandLine, NotePathsKeepTheirCase)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("My Notes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Mixed Case.note");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The added blank is the one handOverText puts after a parameter; the path must come back
    // without it, while the blanks inside the path stay.
    const Command found = commandline::interpret(QFile::encodeName(path) + ' ');
    EXPECT_EQ(found.kind, CommandKind::OpenNote);
    EXPECT_EQ(found.path, path);
    // Upper-cased, the path names no file on this file system.
    EXPECT_EQ(commandline::interpret(ascii::toUpper(QFile::encodeName(path))).kind, CommandKind::Nothing);
    // A folder is no note file.
    EXPECT_EQ(commandline::interpret(QFile::encodeName(folder)).kind, CommandKind::Nothing);
    // Two parameters handed over as one text name no file.
    EXPECT_EQ(commandline::interpret(commandline::handOverText({path, path})).kind, CommandKind::Nothing);
}

TEST(CommandLine, HandOverTextEndsEveryParameterWithABlank)
{
    EXPECT_EQ(commandline::handOverText({}), QByteArray("/SHOW"));
    EXPECT_EQ(commandline::handOverText({QStringLiteral("a.note"), QStringLiteral("b.note")}),
              QByteArray("a.note b.note "));
    // UTF-8, so that a path keeps characters that Windows-1252 lacks.
    EXPECT_EQ(commandline::handOverText({QStringLiteral("/tmp/caf\u00e9 x.note")}),
              QByteArray("/tmp/caf\xc3\xa9 x.note "));
}

// Takes a path with letters outside Windows-1252 through handOverText and interpret, so a loss in
// either direction would show as a wrong kind or path.
TEST(CommandLine, APathOfAnyCharactersNamesItsFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("\u0417\u0430\u043c\u0435\u0442\u043a\u0438"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/\u03b1\u03b2\u03b3 \u20ac.note");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Command found = commandline::interpret(commandline::handOverText({path}));
    EXPECT_EQ(found.kind, CommandKind::OpenNote);
    EXPECT_EQ(found.path, path);
}

// A file name that is not UTF-8 (written under a Windows-1252 locale) is handed over as its bytes,
// by its full path when named relatively, and names its file on the receiving side.
TEST(CommandLine, APathThatIsNotUtf8NamesItsFile)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray raw = folder + "/caf\xe9.note";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Qt's own listing cannot name the file to remove it.
    const auto removeRaw = qScopeGuard([&] { ::unlink(raw.constData()); });
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QByteArray relative = commandline::handOverText({nativepath::decode("caf\xe9.note")});
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, raw + ' ');
    EXPECT_EQ(commandline::handOverText({nativepath::decode(raw)}), raw + ' ');
    const Command found = commandline::interpret(raw + ' ');
    EXPECT_EQ(found.kind, CommandKind::OpenNote);
    EXPECT_EQ(nativepath::encode(found.path), raw);
}

TEST(CommandLine, AnExistingNoteNamedRelativelyIsHandedOverByItsFullPath)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Notes"));
    QFile note(dir.filePath(QStringLiteral("Notes/a.note")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // The current folder belongs to the whole process. It is put back before the temporary folder
    // is deleted and before other tests run.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QByteArray text =
        commandline::handOverText({QStringLiteral("Notes/a.note"), QStringLiteral("/NEW"), QStringLiteral("b.note")});
    QDir::setCurrent(previous);
    // Just the parameter naming an existing file becomes absolute; /NEW and the missing b.note
    // pass through as they were given.
    EXPECT_EQ(text, QFile::encodeName(QFileInfo(note).absoluteFilePath()) + " /NEW b.note ");
}

} // namespace
