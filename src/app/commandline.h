#pragma once
// The command texts the program acts on: its own first parameter at start and the text that a
// second start hands over. Words are compared upper-cased; a path keeps the case the user typed,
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
    // For OpenNote: the trimmed text as a full path, made from the text (its case kept).
    QString path;
};

namespace commandline {

// The text of the command-line help box.
extern const char* const kHelpText;

// What a command text asks for; a text that is no word is a note to open only when a file of that
// path exists. The text holds a path as the system's bytes (nativepath), so it names a file also
// when they are not UTF-8.
Command interpret(const QByteArray& text);

// Whether a command text is one of the help words, which show the help box.
bool asksForHelp(const QByteArray& text);

// The text a second start hands over: every parameter followed by one blank, or "/SHOW" when there
// are none. Parameters are given as nativepath decodes the command line and handed over as its
// bytes again, so that a path keeps every character, and every byte, it holds.
QByteArray handOverText(const QStringList& parameters);

} // namespace commandline
