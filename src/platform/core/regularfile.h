#pragma once
// Reading a whole file of the program's own (a note, the settings file, categories.ini) without
// being held up or overrun by what lies in its place: a FIFO or a device is never opened for
// blocking reads, and a file larger than the caller can take is refused before anything is loaded.

#include <QByteArray>
#include <QString>

namespace regularfile {

enum class Status
{
    Ok,
    Missing,    // nothing at the path
    Unreadable, // not a regular file, no permission, an I/O error, or larger than the limit
};

// Reads the file at path completely into data when it is a regular file of at most maxBytes
// bytes. Otherwise data is empty and errorText holds the reason, in the system's words where it
// has some.
Status read(const QString& path, qint64 maxBytes, QByteArray* data, QString* errorText = nullptr);

} // namespace regularfile
