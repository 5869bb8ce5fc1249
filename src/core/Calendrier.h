// Calendar of the instrument's clock: seconds since 1 January 1970 and back.
// Years have 365 days plus a leap day in every fourth year from 1972; the
// instrument knows no century rule, and neither do these functions.
#pragma once
#include <cstdint>

// Splits `seconds` into a calendar date and time of day; returns `seconds`.
// Any pointer may be null.
uint32_t FormatDate01011970(uint32_t seconds, int* year, int* month, int* day, int* hours, int* minutes,
                            int* secondsOfMinute);

// The inverse: the seconds since 1 January 1970 00:00:00 of a date and time,
// stored in *result (when not null) and returned. Months outside 1-12 count
// no month days.
uint32_t ConversionDate01011970(uint32_t* result, int year, int month, int day, int hours, int minutes, int seconds);
