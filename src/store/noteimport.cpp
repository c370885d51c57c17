#include "store/noteimport.h"

#include "platform/core/atomicfile.h"
#include "store/misc.h"
#include "store/notefilecheck.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

namespace noteimport {

QString copyIntoNotesFolder(const QString& source)
{
    const QByteArray data = notefilecheck::readNoteFileFrom(source);
    CreateNotesFolder();
    const QString target = NewNoteFilePath();
    // The name is this run's until the file exists, or until the copy failed.
    const auto release = qScopeGuard([&target] { ReleaseNoteFilePath(target); });
    // The name was free when it was chosen; a file found there now is not replaced.
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink())
        throw FileCreateError(target, QString::fromLocal8Bit(std::strerror(EEXIST)));
    QString message;
    if (!atomicfile::write(target, data, &message))
        throw FileCreateError(target, message);
    return target;
}

} // namespace noteimport
