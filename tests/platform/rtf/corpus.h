#pragma once
// Access to the shared RTF corpus and to pandoc, the oracle for its plain text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace corpus {

QString folder(); // $QUILLORY_SHARED_DIR/rtf-corpus
QByteArray read(const QString& relativePath);
QStringList files(); // the top-level *.rtf files and those in large/, as relative paths

bool pandocAvailable();
// pandoc's output for each file (-f rtf with the given writer options), run in parallel;
// a file pandoc fails on maps to a null QString.
std::map<QString, QString> runPandoc(const QStringList& relativePaths, const QStringList& writerArguments);
// pandoc -f rtf over RTF bytes (our writer's output).
QString pandocOf(const QByteArray& rtf, const QStringList& writerArguments);

} // namespace corpus
