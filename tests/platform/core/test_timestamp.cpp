/*
 * Checks the conversion between QDateTime and a count of days in a double, where 0.0 is midnight
 * on 30 December 1899.
 */
#include "platform/core/timestamp.h"

#include <gtest/gtest.h>

namespace {

TEST(Timestamp, KnownValuesBothWays)
{
    // The fraction is the time of day even before day zero: 29 December 1899 is day -1 and 06:00 a
    // quarter, so the value is -1.25 and not -0.75.
    struct Case
    {
        QDateTime local;
        double days;
    } const cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
        {QDateTime(QDate(2004, 3, 7), QTime(9, 5, 2, 45)), 38053.0 + (9 * 3600000.0 + 5 * 60000 + 2045) / 86400000.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(timestamp::fromDateTime(c.local), c.days) << c.local.toString().toStdString();
        EXPECT_EQ(timestamp::toDateTime(c.days), c.local) << c.days;
    }
}

TEST(Timestamp, MillisecondsSurviveTheRoundTrip)
{
    const QDateTime start(QDate(2026, 12, 21), QTime(23, 59, 59, 0));
    // Near day 46000 a double still resolves less than a microsecond, so exact equality can be
    // asked for.
    for (int ms = 0; ms < 1000; ms += 7) {
        const QDateTime t = start.addMSecs(ms);
        EXPECT_EQ(timestamp::toDateTime(timestamp::fromDateTime(t)), t);
    }
}

TEST(Timestamp, NowIsCloseToTheClock)
{
    const double before = timestamp::fromDateTime(QDateTime::currentDateTime());
    const double n = timestamp::now();
    EXPECT_GE(n, before);
    EXPECT_LT(n - before, 1.0 / 86400); // within a second
}

} // namespace
