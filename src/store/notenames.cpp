/*
 * Builds time-stamped paths for new notes and counts the records that hold them. NewNoteFilePath
 * takes a path into the table with a count of 1, retain raises the count for a copied record, and
 * release lowers it until the entry goes. The folder and clock are function-local statics, and the
 * folder has to be set before a path is asked for.
 */
#include "store/notenames.h"

#include "store/misc.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

std::optional<ProgramFolder>& programFolder()
{
    static std::optional<ProgramFolder> folder;
    return folder;
}

std::function<QDateTime()>& storeClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Handed-out paths and the number of records that hold each.
QHash<QString, int>& takenNames()
{
    static QHash<QString, int> names;
    return names;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

void SetProgramFolder(const ProgramFolder& folder)
{
    programFolder() = folder;
}

QString NotesFolder()
{
    if (!programFolder())
        throw std::logic_error("The program folder of the note store is not set");
    return programFolder()->notesFolder();
}

void SetStoreClock(std::function<QDateTime()> clock)
{
    storeClock() = std::move(clock);
}

// Milliseconds are padded to two digits but not cut: 2024-03-05 14:07:09.045 gives
// 24030514070945.note, and .123 at the end would give 123.
QString NoteFileNameAt(const QDateTime& t)
{
    const QDate date = t.date();
    const QTime time = t.time();
    return twoDigits(date.year()) + twoDigits(date.month()) + twoDigits(date.day()) + twoDigits(time.hour()) +
           twoDigits(time.minute()) + twoDigits(time.second()) +
           QStringLiteral("%1").arg(time.msec(), 2, 10, QLatin1Char('0')) + QStringLiteral(".note");
}

QString NewNoteFilePath()
{
    const QString folder = NotesFolder();
    // An invalid time stays invalid when milliseconds are added, so the loop below could not move
    // on to another name.
    QDateTime t = notenames::clockNow();
    if (!t.isValid())
        t = QDateTime::currentDateTime();
    for (;;) {
        const QString path = folder + NoteFileNameAt(t);
        // Both checks are needed: a handed-out name may have no file yet, and a file on disk may
        // not be in the table.
        if (!takenNames().contains(path) && !QFileInfo::exists(path)) {
            takenNames().insert(path, 1);
            return path;
        }
        t = t.addMSecs(1);
    }
}

void ReleaseNoteFilePath(const QString& path)
{
    notenames::release(path);
}

namespace notenames {

QDateTime clockNow()
{
    return storeClock() ? storeClock()() : QDateTime::currentDateTime();
}

void retain(const QString& path)
{
    const auto it = takenNames().find(path);
    if (it != takenNames().end())
        ++it.value();
}

void release(const QString& path)
{
    const auto it = takenNames().find(path);
    if (it != takenNames().end() && --it.value() <= 0)
        takenNames().erase(it);
}

bool isTaken(const QString& path)
{
    return takenNames().contains(path);
}

} // namespace notenames
