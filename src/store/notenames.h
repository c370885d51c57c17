#pragma once
// The registry of new note file names handed out in this run: a name stays taken while a record
// holds it, so two notes made in the same millisecond never share a file.

#include <QDateTime>
#include <QString>

namespace notenames {

// The clock's current time.
QDateTime clockNow();
// A record now holds path (a copy of a record holding a handed-out name).
void retain(const QString& path);
// A record no longer holds path.
void release(const QString& path);
// True while some record holds path as a handed-out name (for tests).
bool isTaken(const QString& path);

} // namespace notenames
