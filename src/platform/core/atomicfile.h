#pragma once
// Replacing a file's content so that a failure at any point (full disk, I/O error, crash, power
// loss) leaves either the old content or the new one, never a truncated file: the data is written
// beside the target, flushed to disk and renamed over it.

#include <QByteArray>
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

} // namespace atomicfile
