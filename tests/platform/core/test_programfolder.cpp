/*
 * Checks how the notes folder and the two ini files are derived from a folder and an executable
 * name.
 */
#include "platform/core/programfolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, FilesLieBesideTheExecutable)
{
    const ProgramFolder f(QStringLiteral("/tmp/Some Dir"), QStringLiteral("quillory"));
    EXPECT_EQ(f.folder(), QStringLiteral("/tmp/Some Dir/"));
    EXPECT_EQ(f.notesFolder(), QStringLiteral("/tmp/Some Dir/Notes/"));
    EXPECT_EQ(f.settingsFile(), QStringLiteral("/tmp/Some Dir/quillory.ini"));
    EXPECT_EQ(f.categoriesFile(), QStringLiteral("/tmp/Some Dir/categories.ini"));
    // A folder that already ends in a slash gets no second one, and .Exe gives way to .ini.
    EXPECT_EQ(ProgramFolder(QStringLiteral("/p/"), QStringLiteral("Notes.Exe")).settingsFile(),
              QStringLiteral("/p/Notes.ini"));
}

} // namespace
