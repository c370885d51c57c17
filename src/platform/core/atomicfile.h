#pragma once
// Replacing a file's content so that a failure at any point (full disk, I/O error, crash, power
// loss) leaves either the old content or the new one, never a truncated file: the data is written
// to a temporary file beside the target, flushed to disk and renamed over it. The program's files
// hold the user's notes and settings, so they are written for the user alone (0600); a file that
// already has stricter permissions keeps them.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace atomicfile {

// Where a failed write stopped: the file could not be created, or the data did not reach the disk.
enum class Failure
{
    None,
    Create,
    Write,
};

// Writes data as the new content of path. On failure returns false with the system's message in
// errorText and the stage in failure, and the file at path is as it was.
bool write(const QString& path, const QByteArray& data, QString* errorText = nullptr, Failure* failure = nullptr);

// Whether fileName has the form of the temporaries that write() makes.
bool isTemporaryName(const QString& fileName);

// Removes the temporaries that write() left in folder when it was killed mid-way: only files of
// the temporaries' form last changed before since. Returns how many were removed.
int removeLeftovers(const QString& folder, const QDateTime& since);

} // namespace atomicfile
