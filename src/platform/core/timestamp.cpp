#include "platform/core/timestamp.h"

#include <cmath>

namespace timestamp {
namespace {

constexpr qint64 kMsPerDay = 86400000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

double fromDateTime(const QDateTime& local)
{
    const QDateTime t = local.toLocalTime();
    const qint64 days = epoch().daysTo(t.date());
    const double fraction = double(t.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the whole days count backwards while the fraction still counts forwards
    // from midnight: -1.25 is 29 December 1899, 06:00.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime toDateTime(double days)
{
    if (!std::isfinite(days))
        return QDateTime();
    const double whole = std::trunc(days);
    qint64 ms = qint64(std::llround(std::fabs(days - whole) * kMsPerDay));
    qint64 dayCount = qint64(whole);
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        dayCount += days >= 0 ? 1 : -1;
    }
    return QDateTime(epoch().addDays(dayCount), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

} // namespace timestamp
