/*
 * Checks conversion between calendar fields (SYSTEMTIME) and 64-bit tick counts (FILETIME) in both
 * directions, and the ordering of tick counts. Known moments are written either as raw ticks or
 * through from_unix_ms, and st() builds SYSTEMTIME values with zero defaults. expect_same compares
 * every field, day of week included, and labels failures with the case name. The tests cover known
 * round trips, rejected fields, the signed upper limit and a day-by-day walk across a full
 * Gregorian cycle.
 */
#include <gtest/gtest.h>

#include "ce/time.h"

namespace {

constexpr std::uint64_t kUnix1970 = 116444736000000000ull;

std::uint64_t value(const ce::FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
ce::FILETIME make(std::uint64_t v) { return {static_cast<ce::DWORD>(v), static_cast<ce::DWORD>(v >> 32)}; }
// Converts milliseconds since 1970 to ticks: each millisecond is 10000 ticks of 100 ns, added to
// the 1970 offset.
std::uint64_t from_unix_ms(std::int64_t ms) { return kUnix1970 + std::uint64_t(ms) * 10000; }

// Unset time fields default to zero and the day of week to 0; system_time_to_file_time does not
// read the day of week.
ce::SYSTEMTIME st(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0) {
    ce::SYSTEMTIME t;
    t.wYear = ce::WORD(y), t.wMonth = ce::WORD(mo), t.wDay = ce::WORD(d), t.wHour = ce::WORD(h);
    t.wMinute = ce::WORD(mi), t.wSecond = ce::WORD(s), t.wMilliseconds = ce::WORD(ms), t.wDayOfWeek = ce::WORD(dow);
    return t;
}

void expect_same(const ce::SYSTEMTIME& a, const ce::SYSTEMTIME& b, const char* what) {
    EXPECT_EQ(a.wYear, b.wYear) << what;
    EXPECT_EQ(a.wMonth, b.wMonth) << what;
    EXPECT_EQ(a.wDay, b.wDay) << what;
    EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek) << what;
    EXPECT_EQ(a.wHour, b.wHour) << what;
    EXPECT_EQ(a.wMinute, b.wMinute) << what;
    EXPECT_EQ(a.wSecond, b.wSecond) << what;
    EXPECT_EQ(a.wMilliseconds, b.wMilliseconds) << what;
}

// Both directions on known moments; the day of week is filled in on the way back.
TEST(FileTime, ConvertsKnownMoments) {
    const struct {
        const char* name;
        ce::SYSTEMTIME time;  // with its true day of week
        std::uint64_t file_time;
    } cases[] = {
        {"epoch", st(1601, 1, 1, 0, 0, 0, 0, 1), 0},
        {"unix epoch", st(1970, 1, 1, 0, 0, 0, 0, 4), kUnix1970},
        {"leap day", st(2024, 2, 29, 12, 34, 56, 789, 4), from_unix_ms(1709210096789)},
        {"century leap day", st(2000, 2, 29, 0, 0, 0, 0, 2), from_unix_ms(951782400000)},
        {"device start", st(2027, 1, 1, 0, 0, 0, 0, 5), from_unix_ms(1798761600000)},
        {"year end", st(1999, 12, 31, 23, 59, 59, 999, 5), from_unix_ms(946684799999)},
        {"last valid", st(30827, 12, 31, 23, 59, 59, 999, 5), 0x7FFF35F4F06C58F0ull},
    };
    for (const auto& c : cases) {
        ce::FILETIME ft;
        // The forward direction ignores wDayOfWeek, so only the reverse conversion checks the
        // stored day of week, through expect_same.
        ASSERT_TRUE(ce::system_time_to_file_time(&c.time, &ft)) << c.name;
        EXPECT_EQ(value(ft), c.file_time) << c.name;
        ce::SYSTEMTIME back;
        // The reverse conversion starts from the table's value rather than from ft, so a failure
        // in one direction cannot hide one in the other.
        ft = make(c.file_time);
        ASSERT_TRUE(ce::file_time_to_system_time(&ft, &back)) << c.name;
        expect_same(back, c.time, c.name);
    }
}

TEST(FileTime, RejectsFieldsOutOfRange) {
    const struct {
        const char* name;
        ce::SYSTEMTIME time;
    } cases[] = {
        {"not a leap year", st(2023, 2, 29)},
        {"century not leap", st(1900, 2, 29)},
        {"april 31", st(2023, 4, 31)},
        {"day 0", st(2023, 1, 0)},
        {"month 0", st(2023, 0, 1)},
        {"month 13", st(2023, 13, 1)},
        {"hour 24", st(2023, 1, 1, 24)},
        {"minute 60", st(2023, 1, 1, 0, 60)},
        {"second 60", st(2023, 1, 1, 0, 0, 60)},
        {"ms 1000", st(2023, 1, 1, 0, 0, 0, 1000)},
        {"before 1601", st(1600, 12, 31, 23, 59, 59, 999)},
        {"after 30827", st(30828, 1, 1)},
    };
    for (const auto& c : cases) {
        ce::FILETIME ft = make(42);
        // Each field is checked against its own range and the month's length. February gets 29
        // days only in leap years, so 1900 fails here while 2000 passes in ConvertsKnownMoments.
        EXPECT_FALSE(ce::system_time_to_file_time(&c.time, &ft)) << c.name;
        EXPECT_EQ(value(ft), 42u) << c.name;  // untouched on failure
    }
}

TEST(FileTime, IgnoresTheGivenDayOfWeek) {
    ce::SYSTEMTIME wrong = st(2024, 2, 29, 0, 0, 0, 0, 6);  // a Thursday said to be Saturday
    ce::FILETIME ft;
    ASSERT_TRUE(ce::system_time_to_file_time(&wrong, &ft));
    // 1709164800000 is the leap-day case's 1709210096789 minus its 12:34:56.789 (45296789 ms). The
    // result is that day's midnight, whatever day of week was given.
    EXPECT_EQ(value(ft), from_unix_ms(1709164800000));
}

TEST(FileTime, FailsBeyondTheSignedRange) {
    ce::SYSTEMTIME out;
    ce::FILETIME ft = make(0x7FFFFFFFFFFFFFFFull);
    // The largest signed value still converts; any value with the top bit set fails.
    ASSERT_TRUE(ce::file_time_to_system_time(&ft, &out));
    expect_same(out, st(30828, 9, 14, 2, 48, 5, 477, 4), "largest");
    for (std::uint64_t v : {0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull}) {
        ft = make(v);
        EXPECT_FALSE(ce::file_time_to_system_time(&ft, &out));
    }
}

// Every day of more than one 400-year cycle, crossing the leap rules, converts
// there and back and the days of week run on without a gap.
TEST(FileTime, RoundTripsEveryDayAcrossTheCalendarCycles) {
    // Ticks per day: 86400 s * 10^7.
    constexpr std::uint64_t kDay = 864000000000ull;
    const std::uint64_t start = 0;  // 1601-01-01, a Monday
    int expected_dow = 1;
    ce::SYSTEMTIME prev{};
    // 146097 days make one 400-year Gregorian cycle; the extra 400 days carry the walk over the
    // cycle boundary.
    for (std::uint64_t day = 0; day < 146097 + 400; ++day) {
        // 3723004 ms is 01:02:03.004, so each day is checked away from midnight and every time
        // field takes part in the round trip.
        ce::FILETIME ft = make(start + day * kDay + 3723004 * 10000ull);  // 01:02:03.004
        ce::SYSTEMTIME t;
        ASSERT_TRUE(ce::file_time_to_system_time(&ft, &t)) << day;
        ASSERT_EQ(t.wDayOfWeek, expected_dow) << day;
        if (day > 0) {
            // Consecutive days either add one to the day within the same month and year, or start
            // a new month at day 1, with the year rolling over at January.
            bool next_day = t.wDay == prev.wDay + 1 && t.wMonth == prev.wMonth && t.wYear == prev.wYear;
            bool next_month = t.wDay == 1 &&
                              (t.wMonth == prev.wMonth + 1 || (t.wMonth == 1 && t.wYear == prev.wYear + 1));
            ASSERT_TRUE(next_day || next_month) << day;
        }
        ce::FILETIME back;
        ASSERT_TRUE(ce::system_time_to_file_time(&t, &back)) << day;
        ASSERT_EQ(value(back), value(ft)) << day;
        prev = t;
        // The FILETIME origin day is a Monday (1), and the weekday cycles modulo 7 with Sunday as
        // 0.
        expected_dow = (expected_dow + 1) % 7;
    }
    EXPECT_EQ(prev.wYear, 2002);  // 1601 + 400 years and 400 days
}

// compare_file_time orders values as unsigned 64-bit numbers and returns exactly -1, 0 or 1. In
// the top-bit case, a value beyond the signed range still ranks above the largest signed value.
TEST(FileTime, ComparesAsOneNumber) {
    const struct {
        std::uint64_t a, b;
        ce::LONG result;
    } cases[] = {
        {0, 0, 0},
        {1, 2, -1},
        {0x100000000ull, 0xFFFFFFFFull, 1},  // the high word decides first
        {0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 1},
    };
    for (const auto& c : cases) {
        ce::FILETIME a = make(c.a), b = make(c.b);
        EXPECT_EQ(ce::compare_file_time(&a, &b), c.result);
        // Swapping the arguments must negate the result.
        EXPECT_EQ(ce::compare_file_time(&b, &a), -c.result);
    }
}

}  // namespace
