#include "app/commandline.h"

#include "platform/core/ascii.h"

#include <QFileInfo>

const char* const commandline::kHelpText = "Command Line Parameters:\r\n"
                                           "/NEW = Start the program, and create a new note\r\n"
                                           "/SHOW = Show the program if already running\r\n"
                                           "/[FILE] = Open note specified by [FILE]";

Command commandline::interpret(const QByteArray& text)
{
    const QByteArray typed = ascii::trimmedBlanks(text);
    const QByteArray word = ascii::toUpper(typed);
    Command command;
    if (asksForHelp(typed)) {
        command.kind = CommandKind::Help;
    } else if (word == "/SHOW") {
        command.kind = CommandKind::Show;
    } else if (word == "/NEW") {
        command.kind = CommandKind::NewNote;
    } else if (!typed.isEmpty()) {
        const QString path = QString::fromUtf8(typed);
        if (QFileInfo(path).isFile()) {
            command.kind = CommandKind::OpenNote;
            command.path = path;
        }
    }
    return command;
}

bool commandline::asksForHelp(const QByteArray& text)
{
    const QByteArray word = ascii::toUpper(ascii::trimmedBlanks(text));
    return word == "?" || word == "/?" || word == "/HELP";
}

QByteArray commandline::handOverText(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return "/SHOW";
    QByteArray text;
    for (const QString& parameter : parameters) {
        // The running instance has a working folder of its own: a note named by a relative path
        // is handed over by its full path, or it would be looked for in the wrong place.
        const QFileInfo file(parameter);
        text += (file.isRelative() && file.isFile() ? file.absoluteFilePath() : parameter).toUtf8();
        text += ' ';
    }
    return text;
}
