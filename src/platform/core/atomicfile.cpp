#include "platform/core/atomicfile.h"

#include <QSaveFile>

namespace atomicfile {

namespace {

bool fail(const QSaveFile& file, Failure stage, QString* errorText, Failure* failure)
{
    if (errorText)
        *errorText = file.errorString();
    if (failure)
        *failure = stage;
    return false;
}

} // namespace

bool write(const QString& path, const QByteArray& data, QString* errorText, Failure* failure)
{
    if (failure)
        *failure = Failure::None;
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is exactly the truncation we avoid.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a short write shows in write()'s count: a buffered QSaveFile can lose the
    // error of its final flush and rename a truncated file over the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file, Failure::Create, errorText, failure);
    if (file.write(data) != data.size()) {
        fail(file, Failure::Write, errorText, failure);
        file.cancelWriting();
        return false;
    }
    // commit() flushes the data to disk before it renames the file over the target.
    if (!file.commit())
        return fail(file, Failure::Write, errorText, failure);
    return true;
}

} // namespace atomicfile
