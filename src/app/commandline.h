#pragma once
// The command texts the program acts on: its own first parameter at start and the text that a
// second start hands over. Words are compared upper-cased; a path is kept as the user typed it,
// since the file system tells upper from lower case.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class CommandKind
{
    Help,
    Show,
    NewNote,
    OpenNote,
    Nothing
};

struct Command
{
    CommandKind kind = CommandKind::Nothing;
    // For OpenNote: the trimmed text as typed, as a path.
    QString path;
};

namespace commandline {

// The text of the command-line help box.
extern const char* const kHelpText;

// Most characters a hand-over carries; a longer text is cut.
constexpr qsizetype kHandOverMaxLength = 256;

// What a command text (UTF-8) asks for; a text that is no word is a note to open only when a file
// of that path exists.
Command interpret(const QByteArray& text);

// Whether a command text (UTF-8) is one of the help words, which show the help box.
bool asksForHelp(const QByteArray& text);

// The text a second start hands over: every parameter followed by one blank, or "/SHOW" when there
// are none; in UTF-8, since file paths may hold any character and both ends are this program.
QByteArray handOverText(const QStringList& parameters);

} // namespace commandline
