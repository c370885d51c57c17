/*
 * Makes the desktop open files of one extension with this program, and undoes it again.
 * Registering writes a MIME package, an icon and a desktop entry into the user's data folder, then
 * names the entry as default in mimeapps.list and has the desktop's databases rebuilt.
 * Unregistering removes the same files, which it finds by deriving their names from the extension
 * again. Failures to write or delete a file are thrown as EAssociation, while a missing or failing
 * database tool is passed over.
 */
#include "app/fileassociation.h"

#include "app/icons.h"

#include "platform/core/atomicfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace fileassociation {

namespace {

const QString kDefaultsGroup = QStringLiteral("[Default Applications]");
// Used both for the picture's size and for the 48x48 folder in IconPath, so that the two agree.
constexpr int kIconSize = 48;
// The database tools take well under a second; a hung one must not hold the program for long.
constexpr int kToolTimeoutMs = 30000;

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The extension names files and a MIME type: letters and digits only.
void checkExtension(const QString& ext)
{
    // "note" passes; an empty text, ".note" and "a/b" do not. The extension goes unescaped into
    // paths, XML and the desktop entry, so this check has to come before those are made.
    bool plain = !ext.isEmpty();
    for (const QChar c : ext)
        plain = plain && c.unicode() < 0x80 && c.isLetterOrNumber();
    if (!plain)
        throw EAssociation("Invalid file extension \"" + ext.toStdString() + "\"");
}

[[noreturn]] void cannotCreate(const QString& path, const QString& reason)
{
    throw EAssociation(
        QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

// The association's files are the user's desktop configuration, often kept elsewhere (a dotfiles
// folder) behind a symbolic link: they are written through links, with the mode the user gave them.
void writeFile(const QString& path, const QByteArray& data)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        cannotCreate(path, QStringLiteral("The folder cannot be created"));
    QString reason;
    if (!atomicfile::write(path, data, &reason, nullptr, atomicfile::FileKind::Document))
        cannotCreate(path, reason);
}

void removeFile(const QString& path)
{
    QFile file(path);
    // exists() follows links and is false for a link whose target is gone, so such a link is asked
    // for separately. A file that is not there is no error, and unregistering can be repeated.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return;
    if (!file.remove()) {
        throw EAssociation(QStringLiteral("Cannot delete file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString())
                               .toStdString());
    }
}

QByteArray mimePackage(const QString& ext)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Quillory note</comment>\n"
                          "    <icon name=\"%2\"/>\n"
                          "    <glob pattern=\"*.%3\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(MimeType(ext), IconName(ext), ext)
        .toUtf8();
}

// The general escape of a desktop entry's string values, applied after the Exec quoting.
QString escapeStringValue(QString value)
{
    // The reader undoes this escape first and the Exec quoting second, so a dollar sign that
    // ExecArgument wrote as \$ is stored as \\$.
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QByteArray desktopEntry(const QString& ext, const QString& programPath)
{
    // The field code is added after the quoting, because ExecArgument would double its percent
    // sign and the opened file would not be passed on.
    const QString exec = ExecArgument(programPath) + QStringLiteral(" %f");
    // One arg call with all the values replaces the markers in a single pass. Chained calls would
    // search the inserted path as well and replace a "%2" in it.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillory\n"
                          "Comment=Open Quillory notes\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "MimeType=%3;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(escapeStringValue(exec), IconName(ext), MimeType(ext))
        .toUtf8();
}

QByteArray iconPng(const QString& iconPath)
{
    QImage picture;
    if (!iconPath.isEmpty())
        picture.load(iconPath);
    // An empty path and a picture that cannot be loaded both end here, with the program's own
    // icon.
    if (picture.isNull())
        picture = icons::applicationIcon().pixmap(kIconSize, kIconSize).toImage();
    // The proportions are kept, so a picture of 96 x 48 becomes 48 x 24.
    if (picture.size() != QSize(kIconSize, kIconSize))
        picture = picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// An empty entry takes the type's default out of the list; any other entry becomes its default.
void setDefaultApplication(const QString& ext, const QString& entry)
{
    const QString path = MimeAppsListPath();
    QFile file(path);
    QString text;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            throw EAssociation(QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString())
                                   .toStdString());
        }
        text = QString::fromUtf8(file.readAll());
        file.close();
    } else if (entry.isEmpty()) {
        // There is no list and nothing to add, so no file is created just to hold nothing.
        return;
    }
    const QString changed = WithDefaultApplication(text, MimeType(ext), entry);
    // An unchanged list is not written again, which leaves the user's file untouched.
    if (changed == text && file.exists())
        return;
    // A list left empty goes, unless it is a link to the user's own file, which is emptied instead.
    if (changed.trimmed().isEmpty() && !QFileInfo(path).isSymLink())
        removeFile(path);
    else
        writeFile(path, changed.toUtf8());
}

// Runs a database tool on a folder, when both are there; the tool's own failure is not ours.
void runTool(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // Without the tool or the folder there is no database to rebuild, and that is not an error.
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted() && !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        process.waitForFinished();
    }
}

// The desktop's word that the associations changed: its caches are rebuilt from our files.
void notifyDesktop()
{
    // This tool takes the mime folder itself, not the packages folder in it that holds our file.
    runTool(QStringLiteral("update-mime-database"), dataFolder() + QStringLiteral("/mime"));
    runTool(QStringLiteral("update-desktop-database"), dataFolder() + QStringLiteral("/applications"));
}

bool isReserved(QChar c)
{
    // One of these characters puts the whole argument in quotes. The percent sign is not among
    // them: ExecArgument doubles it, quoted or not.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// The key of a "key=value" line, or an empty text.
QString keyOf(const QString& line)
{
    // Only the first equals sign counts: "a = b=c" has the key "a". A commented line "#a=b" has
    // the key "#a", so it never matches a MIME type and is kept.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

bool isGroupHeader(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

} // namespace

// The names below are all derived from the extension, here "note" to application/x-quillory-note.
// UnregisterFileExtension finds the files through the same functions, so after a change to one of
// them it no longer finds files registered before.
QString MimeType(const QString& ext)
{
    return QStringLiteral("application/x-quillory-") + ext;
}

QString MimePackageName(const QString& ext)
{
    return QStringLiteral("quillory-") + ext + QStringLiteral(".xml");
}

QString IconName(const QString& ext)
{
    return QStringLiteral("application-x-quillory-") + ext;
}

QString DesktopEntryName(const QString& ext)
{
    return QStringLiteral("quillory-") + ext + QStringLiteral("file.desktop");
}

QString MimePackagePath(const QString& ext)
{
    return dataFolder() + QStringLiteral("/mime/packages/") + MimePackageName(ext);
}

QString IconPath(const QString& ext)
{
    // Both %1 markers take the size, so "note" gives
    // icons/hicolor/48x48/mimetypes/application-x-quillory-note.png under the data folder.
    return dataFolder() + QStringLiteral("/icons/hicolor/%1x%1/mimetypes/").arg(kIconSize) + IconName(ext) +
           QStringLiteral(".png");
}

QString DesktopEntryPath(const QString& ext)
{
    return dataFolder() + QStringLiteral("/applications/") + DesktopEntryName(ext);
}

QString MimeAppsListPath()
{
    return configFolder() + QStringLiteral("/mimeapps.list");
}

QString ExecArgument(const QString& argument)
{
    // A line break in the path would end the Exec line early, and the quoting has no form for it,
    // so control characters are refused.
    for (const QChar c : argument) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw EAssociation("The program's path \"" + argument.toStdString() +
                               "\" holds a control character and cannot be registered");
    }
    QString quoted;
    // An empty argument needs the quotes as well, or it would vanish from the command line. A path
    // /opt/my app/q$ becomes "/opt/my app/q\$", while /usr/bin/q stays as it is.
    if (argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved)) {
        quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // A percent sign would start a field code.
    return quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// Works on text alone and copies the lines to out one by one, changing only those of the type
// within the defaults group. Other groups, comments and blank lines keep their order.
QString WithDefaultApplication(const QString& list, const QString& mimeType, const QString& entry)
{
    QStringList lines = list.split(QLatin1Char('\n'));
    // Splitting "a\n" gives "a" and an empty piece, and splitting an empty list gives one empty
    // piece. That piece is no line and is dropped, or each rewrite would add a blank line.
    const bool endsWithBreak = list.isEmpty() || list.endsWith(QLatin1Char('\n'));
    if (endsWithBreak)
        lines.removeLast();
    // The whole value is replaced, including other programs the user's line named for this type.
    const QString ourLine = mimeType + QLatin1Char('=') + entry + QLatin1Char(';');

    QStringList out;
    bool inGroup = false;
    // Holds for the whole list, not for one group: if the defaults group occurs twice, our line is
    // still written once.
    bool written = false;
    qsizetype groupHeader = -1;
    // Stands just after the group's last line that is not blank. With the header at 0, "a=b" at 1
    // and a blank line at 2, a new line goes in at 2, before the blank that separates the next
    // group.
    qsizetype afterGroupContent = -1; // where a new line of the group goes
    bool removedFromGroup = false;

    const auto closeGroup = [&] {
        if (!inGroup)
            return;
        if (!entry.isEmpty() && !written) {
            out.insert(afterGroupContent, ourLine);
            // The position still being right after the header means no line with content is left.
            // A group that was empty without our removing anything stays.
            written = true;
        } else if (entry.isEmpty() && removedFromGroup && afterGroupContent == groupHeader + 1) {
            // Nothing but our line was in it: the group goes too, with the blank lines after it.
            while (out.size() > groupHeader + 1 && out.last().trimmed().isEmpty())
                out.removeLast();
            out.removeAt(groupHeader);
        }
        inGroup = false;
    };

    for (const QString& line : lines) {
        if (isGroupHeader(line)) {
            // Must run before the new header is appended: until then out ends with the old group,
            // and the blank lines trimmed from its end are that group's own.
            closeGroup();
            if (line.trimmed() == kDefaultsGroup) {
                inGroup = true;
                groupHeader = out.size();
                afterGroupContent = groupHeader + 1;
            }
            out.append(line);
            continue;
        }
        if (inGroup && keyOf(line) == mimeType) {
            // Replaced by ours, or dropped; a second line for the type goes as well.
            if (!entry.isEmpty() && !written) {
                out.append(ourLine);
                afterGroupContent = out.size();
                written = true;
            } else {
                // Also set when a second line is dropped while registering, but closeGroup reads
                // it only when entry is empty.
                removedFromGroup = true;
            }
            continue;
        }
        out.append(line);
        if (inGroup && !line.trimmed().isEmpty())
            afterGroupContent = out.size();
    }
    // The last group has no header after it to close it.
    closeGroup();

    // No defaults group was met, so one is added at the end, set off by a blank line. An empty
    // list becomes the group header and our line alone.
    if (!entry.isEmpty() && !written) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out.append(QString());
        out.append(kDefaultsGroup);
        out.append(ourLine);
    }
    // An empty result tells setDefaultApplication that the file can go. Any other result ends with
    // a line break, even if the list had none, and then counts as changed.
    if (out.isEmpty())
        return QString();
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace fileassociation

using namespace fileassociation;

void RegisterFileExtension(const QString& Ext, const QString& ProgramPath, const QString& IconPath)
{
    checkExtension(Ext);
    if (!QFileInfo(ProgramPath).isAbsolute())
        throw EAssociation("The program's path \"" + ProgramPath.toStdString() + "\" is not a full path");
    // Built before the first write, since ExecArgument may refuse the path; nothing has been
    // written by then.
    const QByteArray entry = desktopEntry(Ext, ProgramPath);
    writeFile(MimePackagePath(Ext), mimePackage(Ext));
    // The parameter IconPath hides the function of that name, so the function is called with its
    // namespace.
    writeFile(fileassociation::IconPath(Ext), iconPng(IconPath));
    writeFile(DesktopEntryPath(Ext), entry);
    // Comes after the desktop entry is written, so the list never names an entry that is not there
    // yet. The tools run last because they read the finished files.
    setDefaultApplication(Ext, DesktopEntryName(Ext));
    notifyDesktop();
}

void UnregisterFileExtension(const QString& Ext)
{
    checkExtension(Ext);
    removeFile(MimePackagePath(Ext));
    removeFile(fileassociation::IconPath(Ext));
    removeFile(DesktopEntryPath(Ext));
    // The empty entry asks for removal. Other types' defaults stay, and so does a default for this
    // type outside the defaults group.
    setDefaultApplication(Ext, QString());
    notifyDesktop();
}
