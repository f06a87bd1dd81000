// FILETIME <-> SYSTEMTIME on the proleptic Gregorian calendar, with the platform's
// range checks. A FILETIME counts 100 ns units since 1601-01-01 00:00 UTC.
#include <cstdint>

#include "ce/kernel.h"
#include "ce/time.h"
#include "time/file_time_units.h"

namespace ce {
namespace {

// Days from 0000-03-01 to 1601-01-01 on the proleptic Gregorian calendar.
constexpr std::int64_t kDaysMarch0000To1601 = 584694;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    // Indexed by m - 1, so m must be 1 to 12; valid() checks the month before calling.
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Days since 1601-01-01 of a valid date (y >= 1601).
std::int64_t days_from_civil(int y, int m, int d) {
    // Counting years from March puts the leap day last, so the month lengths repeat
    // in a five-month pattern.
    y -= m <= 2;
    // After the shift above y is at least 1600, so the divisions never see a negative year.
    const std::int64_t era = y / 400;
    const int yoe = y - static_cast<int>(era * 400);
    // Day of the year counted from March 1: m = 3 gives 0, m = 4 gives (153 + 2) / 5 = 31, and
    // January (m + 9 = 10) gives 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked case 1601-01-01: y = 1600, era = 4, yoe = 0, doy = 306, so 4 * 146097 + 306 - 584694
    // = 0.
    return era * 146097 + doe - kDaysMarch0000To1601;
}

void civil_from_days(std::int64_t days_1601, int& y, int& m, int& d) {
    // The inverse of days_from_civil; z is never negative because callers pass a non-negative day
    // count.
    const std::int64_t z = days_1601 + kDaysMarch0000To1601;
    const std::int64_t era = z / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Removes the leap days inside the 400-year era before dividing by 365, giving a year of era
    // from 0 to 399.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February.
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the calendar year after the March-based one.
    y = static_cast<int>(era * 400) + yoe + (m <= 2);
}

bool valid(const SYSTEMTIME& st) {
    if (st.wYear < 1601 || st.wYear > 30827) return false;
    if (st.wMonth < 1 || st.wMonth > 12) return false;
    // The month is range-checked on the line above, so days_in_month indexes its table safely.
    if (st.wDay < 1 || st.wDay > days_in_month(st.wYear, st.wMonth)) return false;
    return st.wHour <= 23 && st.wMinute <= 59 && st.wSecond <= 59 && st.wMilliseconds <= 999;
}

BOOL fail() {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

std::uint64_t file_time_value(const FILETIME& ft) {
    return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME file_time_from_value(std::uint64_t v) { return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)}; }

BOOL system_time_to_file_time(const SYSTEMTIME* st, FILETIME* ft) {
    if (!st || !ft || !valid(*st)) return fail();
    const std::int64_t days = days_from_civil(st->wYear, st->wMonth, st->wDay);
    // The sum is in milliseconds and is scaled to 100 ns units only afterwards.
    const std::int64_t ms = ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000 + st->wSecond * 1000 +
                            st->wMilliseconds;
    *ft = file_time_from_value(std::uint64_t(ms) * kFileTimeUnitsPerMs);
    return TRUE;
}

BOOL file_time_to_system_time(const FILETIME* ft, SYSTEMTIME* st) {
    if (!ft || !st) return fail();
    const std::uint64_t v = file_time_value(*ft);
    // Values with the top bit set are rejected, which keeps the day count non-negative and the
    // year within a WORD.
    if (v >= 0x8000000000000000ull) return fail();
    const std::uint64_t ms = v / kFileTimeUnitsPerMs;
    const std::int64_t days = static_cast<std::int64_t>(ms / 86400000);
    std::uint64_t in_day = ms % 86400000;
    int y, m, d;
    civil_from_days(days, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    // in_day is below 86,400,000 ms, so the hour is at most 23.
    st->wHour = static_cast<WORD>(in_day / 3600000);
    st->wMinute = static_cast<WORD>(in_day / 60000 % 60);
    st->wSecond = static_cast<WORD>(in_day / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(in_day % 1000);
    return TRUE;
}

LONG compare_file_time(const FILETIME* a, const FILETIME* b) {
    // The two 32-bit halves are compared as one 64-bit number, so the high half decides first.
    const std::uint64_t x = file_time_value(*a);
    const std::uint64_t y = file_time_value(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace ce
