/*
 * Checks the clock functions against a device's virtual clock and its profile's time-zone bias,
 * and against the host clock when no device is current. FILETIME values are handled as single
 * 64-bit tick counts through value() and make(), and SYSTEMTIME results through Fields, so that
 * one comparison checks and prints every field. Each device test sets the bias on the profile
 * before calling the ce:: functions, and each call reads the bias in force at that moment.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/time.h"
#include "testing/device_fixture.h"

namespace {

// File time of the Unix epoch, counted in 100-ns ticks from the FILETIME origin, so milliseconds
// since 1970 convert as kUnix1970 + ms * 10000.
constexpr std::uint64_t kUnix1970 = 116444736000000000ull;
constexpr std::int64_t kStartMs = 1798761600000;  // the virtual clock's start, 2027-01-01 00:00 UTC

// Joins the two 32-bit halves into one 64-bit tick count, with the high word shifted above the low
// one.
std::uint64_t value(const ce::FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
// Splits a tick count back into the low and high words, in the field order FILETIME declares.
ce::FILETIME make(std::uint64_t v) { return {static_cast<ce::DWORD>(v), static_cast<ce::DWORD>(v >> 32)}; }

// Holds plain ints so gtest can compare a whole SYSTEMTIME in one EXPECT_EQ and print it through
// operator<< on failure. dow counts from Sunday as 0, so 5 is the Friday the device clock starts
// on.
struct Fields {
    int year, month, day, dow, hour, minute, second, ms;
};
Fields fields(const ce::SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}
bool operator==(const Fields& a, const Fields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.dow == b.dow && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.ms == b.ms;
}
std::ostream& operator<<(std::ostream& os, const Fields& f) {
    return os << f.year << '-' << f.month << '-' << f.day << " dow " << f.dow << ' ' << f.hour << ':' << f.minute << ':'
              << f.second << '.' << f.ms;
}

using DeviceClock = kltest::DeviceTest;

// Local time applies the device's time zone (UTC = local + bias), across day and
// year boundaries in both directions; system time stays the device clock.
TEST_F(DeviceClock, LocalTimeFollowsTheProfileBias) {
    // Makes the ce:: calls below read this fixture's device clock and profile rather than the host
    // clock.
    ce::HostScope scope(device());
    const struct {
        int bias;
        Fields local;
    } cases[] = {
        {0, {2027, 1, 1, 5, 0, 0, 0, 0}},
        {-90, {2027, 1, 1, 5, 1, 30, 0, 0}},    // UTC+1:30
        {300, {2026, 12, 31, 4, 19, 0, 0, 0}},  // UTC-5, the day before
        {-840, {2027, 1, 1, 5, 14, 0, 0, 0}},   // UTC+14
    };
    for (const auto& c : cases) {
        // A new bias takes effect on the next call, with no reset of the device between cases.
        device().profile().time_zone_bias_minutes = c.bias;
        ce::SYSTEMTIME sys, local;
        ce::get_system_time(&sys);
        ce::get_local_time(&local);
        // System time ignores the bias: every case sees the same UTC moment, because the virtual
        // clock is never advanced here.
        EXPECT_EQ(fields(sys), (Fields{2027, 1, 1, 5, 0, 0, 0, 0})) << c.bias;
        EXPECT_EQ(fields(local), c.local) << c.bias;

        ce::FILETIME utc = make(ce::device_file_time_now()), lft, again;
        ASSERT_TRUE(ce::file_time_to_local_file_time(&utc, &lft));
        // One minute is 60 * 10^7 = 600000000 ticks. Bias 300 therefore puts local time 1.8e11
        // ticks (5 h) before UTC, and bias -90 puts it 5.4e10 ticks after.
        EXPECT_EQ(std::int64_t(value(utc) - value(lft)), std::int64_t(c.bias) * 600000000) << c.bias;
        ASSERT_TRUE(ce::local_file_time_to_file_time(&lft, &again));
        // Shifting back by the same bias restores the exact UTC value.
        EXPECT_EQ(value(again), value(utc));
    }
}

TEST_F(DeviceClock, FollowsTheDeviceClock) {
    ce::HostScope scope(device());
    // Before any advance the clock reads its start: kStartMs milliseconds after 1970, at 10000
    // ticks per millisecond.
    EXPECT_EQ(ce::device_file_time_now(), kUnix1970 + std::uint64_t(kStartMs) * 10000);
    // 90061001 = 86400000 + 3600000 + 60000 + 1000 + 1, so every field steps up by one and the day
    // of week moves from 5 to 6.
    device().advance(90061001);  // one day, 1 h, 1 min, 1 s and 1 ms
    ce::SYSTEMTIME sys;
    ce::get_system_time(&sys);
    EXPECT_EQ(fields(sys), (Fields{2027, 1, 2, 6, 1, 1, 1, 1}));
}

// A shift that would leave the 64-bit range fails instead of wrapping to a far date.
TEST_F(DeviceClock, LocalShiftFailsOutsideTheRange) {
    ce::HostScope scope(device());
    // Bias 300 reaches local time by subtracting 300 minutes and returns by adding them. Tick 0
    // would drop below zero, and the all-ones value would pass the top.
    device().profile().time_zone_bias_minutes = 300;
    ce::FILETIME out = make(7);
    ce::FILETIME zero = make(0), top = make(~0ull);
    EXPECT_FALSE(ce::file_time_to_local_file_time(&zero, &out));
    EXPECT_FALSE(ce::local_file_time_to_file_time(&top, &out));
    // Neither failed call wrote to out.
    EXPECT_EQ(value(out), 7u);
}

TEST_F(DeviceClock, FailuresSetInvalidParameter) {
    // The codes are read inside run() and carried out through these locals, because the last error
    // belongs to the emulated thread.
    ce::DWORD bad_date = 0, bad_file_time = 0, bad_shift = 0;
    run([&] {
        device().profile().time_zone_bias_minutes = -60;
        ce::SYSTEMTIME t;
        // 2023 is not a leap year, so day 29 of February is out of range.
        t.wYear = 2023, t.wMonth = 2, t.wDay = 29;
        ce::FILETIME ft;
        ce::set_last_error(0);
        ce::system_time_to_file_time(&t, &ft);
        bad_date = ce::get_last_error();
        // With the top bit set, the value lies beyond the signed range that
        // file_time_to_system_time accepts.
        ft = make(0x8000000000000000ull);
        ce::set_last_error(0);
        ce::file_time_to_system_time(&ft, &t);
        bad_file_time = ce::get_last_error();
        // With bias -60, local time is UTC plus an hour, which overflows from the all-ones value.
        // Input and output share one FILETIME here.
        ft = make(~0ull);
        ce::set_last_error(0);
        ce::file_time_to_local_file_time(&ft, &ft);
        bad_shift = ce::get_last_error();
    });
    EXPECT_EQ(bad_date, ce::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(bad_file_time, ce::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(bad_shift, ce::ERROR_INVALID_PARAMETER);
}

// Without a device the host clock stands in, in UTC.
TEST(HostClock, UsesTheHostClockOutsideAnyDevice) {
    // No HostScope here, so no device is current and the functions fall back to the host clock.
    ASSERT_EQ(ce::Device::current(), nullptr);
    auto host_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::int64_t device_ms = std::int64_t((ce::device_file_time_now() - kUnix1970) / 10000);
    // The 5000 ms tolerance covers the gap between the two readings.
    EXPECT_NEAR(double(device_ms), double(host_ms), 5000.0);
    ce::FILETIME utc = make(ce::device_file_time_now()), local;
    ASSERT_TRUE(ce::file_time_to_local_file_time(&utc, &local));
    // With no device there is no profile bias, so local time equals UTC.
    EXPECT_EQ(value(local), value(utc));
}

}  // namespace
