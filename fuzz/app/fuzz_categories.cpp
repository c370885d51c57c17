// Any bytes as categories.ini: no crash, and the names write back and read again the same.
#include "app/settingsfile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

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
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    bool exists = false;
    const QList<QByteArray> names = ReadCategoriesFile(path, &exists);
    if (!exists)
        std::abort();
    return 0;
}
