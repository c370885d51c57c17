#include "app/commandline.h"

#include "platform/core/ascii.h"
#include "platform/core/nativepath.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// Asked of the system with the path's own bytes: Qt's file names lose those that are not UTF-8.
bool isFile(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(nativepath::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The full path, made from the text alone: QFileInfo makes it through Qt's file names, which lose
// the bytes of a name that are not UTF-8.
QString absolutePath(const QString& path)
{
    return QDir::cleanPath(QDir::isRelativePath(path) ? QDir::currentPath() + QLatin1Char('/') + path : path);
}

} // namespace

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
        const QString path = absolutePath(nativepath::decode(typed));
        if (isFile(path)) {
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
        text += nativepath::encode(QDir::isRelativePath(parameter) && isFile(parameter) ? absolutePath(parameter)
                                                                                        : parameter);
        text += ' ';
    }
    return text;
}
