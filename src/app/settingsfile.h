#pragma once
// What the settings file holds: the Settings page's choices and the defaults for new notes, read
// and written by the rules of the program's settings file, and the writing of categories.ini.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>
#include <string>

struct ProgramSettings
{
    bool promptForName = true;
    bool startMinimized = true;
    // Item indexes of the three tray-button boxes, -1 for no selection.
    int leftClick = 0;
    int middleClick = 1;
    int rightClick = 2;
    bool doubleClick = true;
    bool registerExtension = false;
};

struct TNoteRecord;

// The fields of the default note that the settings file keeps, in Windows-1252.
struct NoteDefaults
{
    // The first run's values: those of InitialDefaultNote.
    NoteDefaults();
    // The fields of rec.
    explicit NoteDefaults(const TNoteRecord& rec);
    // Sets the fields of rec (the texts cut to what a counted string holds).
    void applyTo(TNoteRecord& rec) const;

    QByteArray category;
    QByteArray fontName;
    int fontSize = 0;
    int fontColor = 0;
    int width = 0;
    int height = 0;
    bool onTop = false;
    bool toolbar = false;
    bool richText = false;
    bool encrypted = false;
};

// The error of a settings or categories file that cannot be written; what() in UTF-8.
class ESettingsWrite final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace settingsfile {

// The ranges of the Defaults page's up-downs for the default font size and window size.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;
constexpr int kMinWindowSize = 99;
constexpr int kMaxWindowSize = 9999;

// Reads the file at path into settings and defaults, each key taking its own default when it is
// missing or not a number. The font size, width and height are held to the Defaults page's ranges:
// a hand-edited file cannot give new notes what the page could not set (a note of 1500 points
// would not be taken for a note once copied out of the notes folder). False, with both left
// unchanged, when no file exists at path.
bool load(const QString& path, ProgramSettings& settings, NoteDefaults& defaults);

// Writes every key of both sections into the file at path, keeping what else it holds.
// Throws ESettingsWrite naming the file when it cannot be written.
void save(const QString& path, const ProgramSettings& settings, const NoteDefaults& defaults);

// The message of a settings or categories file that cannot be written: "Unable to write to <path>".
std::string unableToWrite(const QString& path);

// Rewrites categories.ini: one line per name that is not a received category, each ended by CR LF.
// Throws ESettingsWrite with the input/output error ("I/O error <code>": 3 for a missing folder, 5
// for denied access, 101 for data that did not reach the disk) when the file cannot be written.
void writeCategories(const QString& path, const QList<QByteArray>& categories);

// A category name as categories.ini can hold it, one line: a line break in a category taken from a
// note file becomes a blank. The tree compares a note's category in this form, so that the name it
// lists is the one it finds again at the next build.
QByteArray categoryLine(QByteArrayView name);

// The category names of categories.ini by its reading rules; exists is false (and the list empty)
// when there is no such file. Throws ESettingsWrite's sibling std::runtime_error when the file
// exists but cannot be read.
QList<QByteArray> readCategories(const QString& path, bool* exists);

} // namespace settingsfile
