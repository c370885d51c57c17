#pragma once
// Timestamps as stored in note files: an IEEE double counting days since 30 December 1899, the
// fraction being the time of day, in local time, to the millisecond.

#include <QDateTime>

namespace timestamp {

// The timestamp of a local date and time.
double fromDateTime(const QDateTime& local);
// The local date and time of a timestamp (rounded to the nearest millisecond).
QDateTime toDateTime(double days);
// The current local time as a timestamp.
double now();

} // namespace timestamp
