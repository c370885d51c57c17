// Any bytes as categories.ini: no crash, and the names it lists write back and read again the same.
#include "app/settingsfile.h"
#include "store/misc.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/quillory-fuzz-cat-%1/").arg(::getpid());
        QDir().mkpath(path);
        return path;
    }();
    const QString path = folder + QStringLiteral("categories.ini");
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) &&
              file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    bool exists = false;
    const QList<QByteArray> names = settingsfile::readCategories(path, &exists);
    check(exists);

    // Written back and read again: the same names, received categories left out.
    QList<QByteArray> listed;
    for (const QByteArray& name : names) {
        if (!IsReceivedCategory(name))
            listed.append(name);
    }
    const QString copy = folder + QStringLiteral("copy.ini");
    settingsfile::writeCategories(copy, names);
    bool copyExists = false;
    check(settingsfile::readCategories(copy, &copyExists) == listed && copyExists);
    return 0;
}
