#include "core/Calendrier.h"

namespace {

// Days before each month of a common year, and the year's length.
constexpr int kJoursCumules[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kJoursMois[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Bissextile(int year) {
    return year % 4 == 0;
}

}  // namespace

uint32_t FormatDate01011970(uint32_t seconds, int* year, int* month, int* day, int* hours, int* minutes,
                            int* secondsOfMinute) {
    uint32_t days = seconds / 86400u;
    const uint32_t inDay = seconds % 86400u;
    int y = 1970;
    for (;;) {
        const uint32_t length = Bissextile(y) ? 366u : 365u;
        if (days < length) break;
        days -= length;
        ++y;
    }
    // Month from the cumulative table, one day later after February in a leap year.
    int m = 1;
    for (int i = 11; i >= 0; --i) {
        const int start = kJoursCumules[i] + ((Bissextile(y) && i >= 2) ? 1 : 0);
        if (static_cast<int>(days) >= start) {
            m = i + 1;
            days -= static_cast<uint32_t>(start);
            break;
        }
    }
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = static_cast<int>(days) + 1;
    if (hours) *hours = static_cast<int>(inDay / 3600u);
    if (minutes) *minutes = static_cast<int>(inDay % 3600u / 60u);
    if (secondsOfMinute) *secondsOfMinute = static_cast<int>(inDay % 60u);
    return seconds;
}

uint32_t ConversionDate01011970(uint32_t* result, int year, int month, int day, int hours, int minutes, int seconds) {
    // Unsigned arithmetic: a date outside the clock's range wraps as the instrument's does.
    uint32_t days = 365u * static_cast<uint32_t>(year - 1970) + static_cast<uint32_t>((year - 1969) / 4);
    for (int i = 0; i < month - 1 && i < 12; ++i)
        days += static_cast<uint32_t>((i == 1 && Bissextile(year)) ? 29 : kJoursMois[i]);
    days += static_cast<uint32_t>(day - 1);
    const uint32_t value = ((days * 24u + static_cast<uint32_t>(hours)) * 3600u) +
                           static_cast<uint32_t>(minutes) * 60u + static_cast<uint32_t>(seconds);
    if (result) *result = value;
    return value;
}
