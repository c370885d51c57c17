#include "store/misc.h"

#include "platform/core/codepage.h"
#include "platform/core/timestamp.h"
#include "store/notenames.h"

#include <QLocale>

namespace {

// The date in the user's short format and, unless it is exactly midnight, the time in the long
// format (without the time zone, which the long format may carry).
QByteArray defaultNoteName(const QDateTime& t)
{
    const QLocale locale = QLocale::system();
    QString name = locale.toString(t.date(), QLocale::ShortFormat);
    if (t.time().msecsSinceStartOfDay() != 0) {
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QLatin1Char('t'));
        name += QLatin1Char(' ') + locale.toString(t.time(), timeFormat.trimmed());
    }
    return CountedString(cp1252::fromUnicode(name));
}

// A live record (one with a body list) gives up the file name it holds.
void dropFileName(TNoteRecord& rec)
{
    if (rec.hasBody())
        notenames::release(rec.FileName);
}

} // namespace

void InitNoteRecord(const TNoteRecord& defaultsIn, TNoteRecord& rec)
{
    const TNoteRecord* defaults = &defaultsIn;
    std::optional<TNoteRecord> aliasCopy;
    if (defaults == &rec)
        defaults = &aliasCopy.emplace(defaultsIn);

    // The name first: it is the one step that can fail, and rec stays as it was when it does.
    const QString fileName = NewNoteFilePath();
    dropFileName(rec);

    rec.Body.emplace();
    rec.Left = defaults->Left;
    rec.Top = defaults->Top;
    rec.Width = defaults->Width;
    rec.Height = defaults->Height;
    rec.Created = timestamp::fromDateTime(notenames::clockNow());
    rec.Created2 = timestamp::fromDateTime(notenames::clockNow());
    rec.Name = defaultNoteName(notenames::clockNow());
    rec.FontName = CountedString(defaults->FontName);
    rec.FontSize = defaults->FontSize;
    rec.FontColor = defaults->FontColor;
    rec.Reserved = defaults->Reserved;
    rec.Category = CountedString(defaults->Category);
    rec.RolledUp = defaults->RolledUp;
    rec.OnTop = defaults->OnTop;
    rec.Toolbar = defaults->Toolbar;
    rec.RichText = defaults->RichText;
    rec.Encrypted = defaults->Encrypted;
    rec.FileName = fileName;
}

void CopyNoteRecord(const TNoteRecord& src, TNoteRecord& dst)
{
    NoteBody body = SplitNoteText(NoteBodyText(src));
    if (&src != &dst) {
        dropFileName(dst);
        dst.Left = src.Left;
        dst.Top = src.Top;
        dst.Width = src.Width;
        dst.Height = src.Height;
        dst.Created = src.Created;
        dst.Created2 = src.Created2;
        dst.Name = src.Name;
        dst.FontName = src.FontName;
        dst.FontSize = src.FontSize;
        dst.FontColor = src.FontColor;
        dst.Reserved = src.Reserved;
        dst.Category = src.Category;
        dst.RolledUp = src.RolledUp;
        dst.OnTop = src.OnTop;
        dst.Toolbar = src.Toolbar;
        dst.RichText = src.RichText;
        dst.Encrypted = src.Encrypted;
        dst.FileName = src.FileName;
        notenames::retain(dst.FileName);
    }
    dst.Body = std::move(body);
}

void FreeNoteRecord(TNoteRecord& rec)
{
    dropFileName(rec);
    rec.Body.reset();
}

bool IsReceivedCategory(QByteArrayView name)
{
    return name.endsWith("] ");
}
