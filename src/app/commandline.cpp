#include "app/commandline.h"

#include <QFileInfo>

const char* const kCommandLineHelp = "Command Line Parameters:\r\n"
                                     "/NEW = Start the program, and create a new note\r\n"
                                     "/SHOW = Show the program if already running\r\n"
                                     "/[FILE] = Open note specified by [FILE]";

QByteArray TrimCommandText(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

QByteArray UpperCaseAscii(const QByteArray& text)
{
    QByteArray upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

Command InterpretCommandText(const QByteArray& text)
{
    const QByteArray typed = TrimCommandText(text);
    const QByteArray word = UpperCaseAscii(typed);
    Command command;
    if (word == "?" || word == "/?" || word == "/HELP") {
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

QByteArray HandOverText(const QStringList& parameters)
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
