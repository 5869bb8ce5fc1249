// The instrument clock's calendar: seconds since 1 January 1970, with a leap
// day in every fourth year from 1972 and no century rule.
#include <gtest/gtest.h>

#include "core/Calendrier.h"

namespace {

struct DateCase {
    int year, month, day, hours, minutes, seconds;
    uint32_t count;
};

// Counts worked out by hand from the day counts of the calendar (365 days, 366
// in years divisible by 4); 2100 keeps its leap day, one day more than the
// Gregorian count of 4107542400.
const DateCase kCases[] = {
    {1970, 1, 1, 0, 0, 0, 0u},
    {1972, 3, 1, 0, 0, 0, 68256000u},
    {1972, 2, 29, 12, 34, 56, 68214896u},
    {1999, 12, 31, 23, 59, 59, 946684799u},
    {2024, 7, 14, 8, 0, 1, 1720944001u},
    {2100, 3, 1, 0, 0, 0, 4107628800u},
};

TEST(Calendrier, ConversionGivesTheSecondsSince1970) {
    for (const DateCase& c : kCases) {
        uint32_t stored = 1;
        EXPECT_EQ(ConversionDate01011970(&stored, c.year, c.month, c.day, c.hours, c.minutes, c.seconds), c.count)
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(stored, c.count);
    }
}

TEST(Calendrier, FormatSplitsTheSecondsBackIntoTheDate) {
    for (const DateCase& c : kCases) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        EXPECT_EQ(FormatDate01011970(c.count, &y, &mo, &d, &h, &mi, &s), c.count);
        EXPECT_EQ(y, c.year) << c.count;
        EXPECT_EQ(mo, c.month) << c.count;
        EXPECT_EQ(d, c.day) << c.count;
        EXPECT_EQ(h, c.hours) << c.count;
        EXPECT_EQ(mi, c.minutes) << c.count;
        EXPECT_EQ(s, c.seconds) << c.count;
    }
}

TEST(Calendrier, LastSecondOfTheClockAndNullPointers) {
    int y = 0, mo = 0, d = 0;
    // 4294967295 s = 49710 days + 23:28:15; 49710 days from 1970 under this
    // calendar end on 2106-02-06 (a hand count: 136 years of which 34 leap).
    FormatDate01011970(0xFFFFFFFFu, &y, &mo, &d, nullptr, nullptr, nullptr);
    EXPECT_EQ(y, 2106);
    EXPECT_EQ(mo, 2);
    EXPECT_EQ(d, 6);
    EXPECT_EQ(ConversionDate01011970(nullptr, 1970, 1, 2, 0, 0, 0), 86400u);
}

}  // namespace
