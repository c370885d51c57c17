/*
 * Lists and reads the RTF files of the shared corpus and runs pandoc over them through a shell.
 * Each command line is built in one place with its arguments quoted, and its standard output comes
 * back as a string, null on failure. Whole lists of files are spread over threads, while RTF held
 * in memory goes through a temporary file.
 */
#include "corpus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace corpus {

namespace {

// Inside single quotes the shell leaves all but the quote itself alone, so each quote closes the
// string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
QString shellQuoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Runs a shell command and returns its standard output; null when it fails.
QString run(const QString& command)
{
    FILE* pipe = ::popen(command.toLocal8Bit().constData(), "r");
    if (!pipe)
        return QString();
    QByteArray out;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, static_cast<qsizetype>(n));
    // A timeout or a pandoc error ends in a non-zero status, and output read up to then is
    // dropped.
    const int status = ::pclose(pipe);
    if (status != 0)
        return QString();
    return QString::fromUtf8(out);
}

QString pandocCommand(const QString& path, const QStringList& writerArguments)
{
    // a bound on time, so that a file pandoc cannot handle does not hold the test up
    QString command = QStringLiteral("timeout 20 pandoc -f rtf");
    for (const QString& a : writerArguments)
        command += QLatin1Char(' ') + shellQuoted(a);
    return command + QLatin1Char(' ') + shellQuoted(path) + QStringLiteral(" 2>/dev/null");
}

} // namespace

QString folder()
{
    return qEnvironmentVariable("QUILLORY_SHARED_DIR") + QStringLiteral("/rtf-corpus");
}

QByteArray read(const QString& relativePath)
{
    QFile file(folder() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList files()
{
    QStringList result;
    for (const QString& name : QDir(folder()).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        result << name;
    for (const QString& name :
         QDir(folder() + QStringLiteral("/large")).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        result << QStringLiteral("large/") + name;
    return result;
}

bool pandocAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
}

std::map<QString, QString> runPandoc(const QStringList& relativePaths, const QStringList& writerArguments)
{
    std::map<QString, QString> results;
    std::mutex mutex;
    std::atomic<int> next{0};
    // hardware_concurrency() may return 0, hence the lower bound of two.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            // The atomic counter hands each index to one thread only.
            for (int i = next++; i < relativePaths.size(); i = next++) {
                const QString path = folder() + QLatin1Char('/') + relativePaths[i];
                // Run outside the lock, or the workers would wait for one another's pandoc.
                QString out = run(pandocCommand(path, writerArguments));
                const std::lock_guard<std::mutex> lock(mutex);
                results[relativePaths[i]] = out;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    return results;
}

QString pandocOf(const QByteArray& rtf, const QStringList& writerArguments)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillory-rtf-XXXXXX.rtf"));
    if (!file.open())
        return QString();
    file.write(rtf);
    // pandoc opens the file by name, so buffered bytes must be written out first; the file is
    // removed when this function returns.
    file.flush();
    return run(pandocCommand(file.fileName(), writerArguments));
}

} // namespace corpus
