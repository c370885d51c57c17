#include "atomicfile.h"

#include <QSaveFile>

namespace atomicfile {

bool write(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is exactly the truncation we avoid.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a short write shows in write()'s count: a buffered QSaveFile can lose the
    // error of its final flush and rename a truncated file over the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() flushes the data to disk before it renames the file over the target.
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace atomicfile
