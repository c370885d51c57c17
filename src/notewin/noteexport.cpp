#include "notewin/noteexport.h"

#include "notewin/manager.h"
#include "platform/core/atomicfile.h"
#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "rtf2html/r2hconv.h"
#include "store/loadednote.h"
#include "store/misc.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace noteexport {

// The order of the pairs fixes the filter indexes: kNoteForm to kTextForm count them from 1, so
// both must change together.
const char kSaveFilter[] =
    "Notes (*.note)|*.note|RichText Files (*.rtf)|*.rtf|HTM Files (*.htm)|*.htm|Text Files (*.txt)|*.txt";

namespace {

QString formExtension(int filterIndex)
{
    switch (filterIndex) {
    case kRtfForm:
        return QStringLiteral(".rtf");
    case kHtmlForm:
        return QStringLiteral(".htm");
    case kTextForm:
        return QStringLiteral(".txt");
    default:
        return QStringLiteral(".note");
    }
}

// An exported file is the user's document, to keep or pass on as any other file of theirs.
constexpr atomicfile::FileKind kExportedFile = atomicfile::FileKind::Document;

// Text as lines: split at CR LF, a lone CR and a lone LF, each line ended by CR LF.
QByteArray asLines(const QByteArray& text)
{
    return JoinNoteLines(SplitNoteText(text));
}

void commitPage(atomicfile::Replacement& page, const QString& target)
{
    if (!page.commit())
        notefile::throwReplaceFailure(target, page.errorText(), page.failure());
}

// An open file that is closed when it goes.
struct Descriptor
{
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A descriptor of file's temporary for the caller to close; none to be had fails as the creation of
// path would.
int descriptorOf(const atomicfile::Replacement& file, const QString& path)
{
    const int fd = file.duplicateDescriptor();
    if (fd < 0)
        notefile::throwReplaceFailure(path, QString::fromLocal8Bit(std::strerror(errno)), atomicfile::Failure::Create);
    return fd;
}

// Writes the converter's RTF input as the file rtfFile and keeps it open in input: the converter
// reads what was written here even when someone who may write the folder (a group's project
// folder) puts another file or a link under the name in the meantime.
void writeConverterInput(const QString& rtfFile, const QByteArray& rtf, Descriptor& input)
{
    atomicfile::Replacement file(rtfFile, atomicfile::FileKind::Private);
    if (file.isOpen() && file.write(rtf))
        input.fd = descriptorOf(file, rtfFile);
    commitPage(file, rtfFile);
}

// The converter writes the page beside the target, which it replaces only once the page is
// complete: a page that cannot be written out leaves the old one whole. It writes through the
// descriptor of the temporary, as it reads its input, so that nobody else who may write the folder
// can make it write elsewhere by putting a link under the temporary's name.
void convertToPage(const Descriptor& input, const QString& rtfFile, const QString& target)
{
    atomicfile::Replacement page(target, kExportedFile);
    if (!page.isOpen())
        notefile::throwReplaceFailure(target, page.errorText(), page.failure());
    Descriptor output;
    output.fd = descriptorOf(page, target);
    try {
        rtf2html::ConvertRtfToHtml(input.fd, QFile::encodeName(rtfFile).toStdString(), output.fd,
                                   QFile::encodeName(page.temporaryPath()).toStdString(), {});
    } catch (const rtf2html::ConvertError& error) {
        // Any error but an input or output error comes after the whole page was written.
        if (error.kind() != rtf2html::ConvertError::InOut)
            commitPage(page, target);
        throw;
    }
    commitPage(page, target);
}

// Puts a backslash before the three characters RTF reserves, so a{b becomes a\{b. Bytes above 0x7F
// pass unchanged and are read by the code page the header of plainNoteRtf declares.
QByteArray escapedRtfText(const QByteArray& line)
{
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

QByteArray noteRtf(const TNoteRecord& rec)
{
    const NoteBody lines = rec.hasBody() ? *rec.Body : NoteBody();
    if (rec.RichText)
        return JoinNoteLines(lines);
    return plainNoteRtf(rec.FontName, rec.FontSize, rec.FontColor, lines);
}

} // namespace

QByteArray plainNoteRtf(const QByteArray& fontName, std::int32_t fontSize, std::uint32_t fontColor,
                        const NoteBody& lines)
{
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        text += escapedRtfText(lines[i]);
        // The line end added below also ends the control word; without it, "\par" followed by
        // "don" would read as one word, "\pardon".
        if (i + 1 < lines.size())
            text += "\\par";
        text += "\r\n";
    }
    QByteArray rtf;
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 " + fontName +
           ";}}\r";
    // The empty entry before the first semicolon is colour 0, the default, which makes the note's
    // colour number 1, the one \cf1 selects.
    rtf += "{\\colortbl ;" + ColorToRtfColor(fontColor) + ";}\r";
    // \fs counts half points, so size 10 is written as \fs20. The blank after the number ends the
    // control word and is not part of the text.
    rtf += "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs" + QByteArray::number(qint64(fontSize) * 2) + ' ' + text +
           "\\cf0\\f1\\fs20\\par\r";
    rtf += "}\r";
    return rtf;
}

QString withExtension(const QString& name, const QString& ext)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "a.b/c" gains the extension whole, "a/b.c" loses
    // ".c" first. With neither present both positions are -1 and the name is kept.
    return (dot > slash ? name.left(dot) : name) + ext;
}

} // namespace noteexport

QByteArray ColorToRtfColor(std::uint32_t Color)
{
    // For example, 0x0080FF gives \red255\green128\blue0.
    return "\\red" + QByteArray::number(Color & 0xFF) + "\\green" + QByteArray::number((Color >> 8) & 0xFF) + "\\blue" +
           QByteArray::number((Color >> 16) & 0xFF);
}

void ExportNoteFile(const QString& Path, int FilterIndex)
{
    using namespace noteexport;
    FileDialogState& dialog = GetMainWindowServices()->saveDialogState();
    dialog.filterIndex = FilterIndex;
    if (!Dialogs::instance().saveFile(dialog))
        return;

    const int form = dialog.filterIndex;
    const QString target = withExtension(dialog.fileName, formExtension(form));
    // A folder of that name is no file to overwrite: the write names it in its error. A link is
    // one, wherever it leads and whether or not its target exists.
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !existing.isDir() &&
        Dialogs::instance().confirm(QStringLiteral("File ") + target + QStringLiteral(" already exists. Overwrite?")) !=
            MessageAnswer::Yes)
        return;

    if (form == kNoteForm) {
        ReplaceFileContent(target, ReadNoteFileBytes(Path), kExportedFile);
        return;
    }

    QByteArray rtf;
    {
        LoadedNote note(Path);
        if (form == kTextForm) {
            QByteArray text = note->hasBody() ? JoinNoteLines(*note->Body) : QByteArray();
            // Text files on this platform are UTF-8; a rich note's text is its RTF source, which
            // escapes its own characters and stays as stored.
            if (!note->RichText)
                text = cp1252::toUnicode(text).toUtf8();
            ReplaceFileContent(target, asLines(text), kExportedFile);
            return;
        }
        rtf = noteRtf(note.rec());
    }

    if (form == kRtfForm) {
        ReplaceFileContent(target, asLines(rtf), kExportedFile);
        return;
    }

    const QString temporary = target + QStringLiteral(".TEMP");
    Descriptor input;
    writeConverterInput(temporary, asLines(rtf), input);
    convertToPage(input, temporary, target);
    QFile::remove(temporary);
}
