// DateTime's values and arithmetic.
#include "utility/date_time.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ce/kernel.h"
#include "utility/octet_stream.h"

namespace liba {
namespace {

// Joins the two 32-bit halves into one 64-bit count, high word in the upper bits; make below
// splits such a count back the same way.
std::uint64_t value(const ce::FILETIME& ft) { return std::uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }
ce::FILETIME make(std::uint64_t v) { return {ce::DWORD(v), ce::DWORD(v >> 32)}; }

// Gregorian leap rule: 1900 is divisible by 100 but not 400, so February has 28 days; 2000 is
// divisible by 400, so it has 29. The month must be 1 to 12, since it indexes days directly.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap);
}

// File-time units in one second, used to turn a count of seconds into a file-time offset.
constexpr long long kUnitsPerSecond = 10000000;

// Fits a 16-bit calendar field; anything else is out of range for every field.
bool fits(long long v) { return v >= 0 && v <= 0xFFFF; }

}  // namespace

// Goes through apply, so the file time and calendar fields agree; if the conversion fails, the
// result keeps its defaults and carries the error.
DateTime DateTime::now_local() {
    ce::SYSTEMTIME st;
    ce::get_local_time(&st);
    DateTime t;
    t.apply(st);
    return t;
}

DateTime DateTime::from_file_time(const ce::FILETIME& ft) {
    DateTime t;
    t.set_file_time(ft);
    return t;
}

// A zero code, such as an empty last error, is recorded as ERROR_INVALID_PARAMETER so a failure
// never reads as success. Returning false lets callers write `return fail(...)`.
bool DateTime::fail(ce::DWORD error) {
    error_ = error ? error : ce::ERROR_INVALID_PARAMETER;
    return false;
}

// Both fields change only after the conversion succeeds, so a failed call leaves the object as it
// was.
bool DateTime::set_file_time(const ce::FILETIME& ft) {
    ce::SYSTEMTIME st;
    if (!ce::file_time_to_system_time(&ft, &st)) return fail(ce::get_last_error());
    file_time_ = ft;
    calendar_ = st;
    return true;
}

// The round trip from calendar to file time rejects impossible dates such as February 30, and
// reads back the calendar from the file time.
bool DateTime::apply(const ce::SYSTEMTIME& candidate) {
    ce::FILETIME ft;
    if (!ce::system_time_to_file_time(&candidate, &ft)) return fail(ce::get_last_error());
    return set_file_time(ft);  // the calendar read back gets its day of week
}

// fits only keeps each value inside a WORD so the cast cannot wrap; real range checks happen in
// apply. The time of day is kept from calendar_.
bool DateTime::set_date(int year, int month, int day) {
    if (!fits(year) || !fits(month) || !fits(day)) return fail(ce::ERROR_INVALID_PARAMETER);
    ce::SYSTEMTIME t = calendar_;
    t.wYear = ce::WORD(year), t.wMonth = ce::WORD(month), t.wDay = ce::WORD(day);
    return apply(t);
}

// Date and milliseconds are kept from calendar_.
bool DateTime::set_time(int hour, int minute, int second) {
    if (!fits(hour) || !fits(minute) || !fits(second)) return fail(ce::ERROR_INVALID_PARAMETER);
    ce::SYSTEMTIME t = calendar_;
    t.wHour = ce::WORD(hour), t.wMinute = ce::WORD(minute), t.wSecond = ce::WORD(second);
    return apply(t);
}

// Multiplying in long long keeps years * 12 from overflowing int.
bool DateTime::add_years(int years) { return add_months_total(years * 12LL); }
bool DateTime::add_months(int months) { return add_months_total(months); }

bool DateTime::add_months_total(long long months) {
    // Months counted from year 0, floored, so negative counts borrow from the year.
    const long long total = calendar_.wYear * 12LL + (calendar_.wMonth - 1) + months;
    // Floored division: a total of -1 gives year -1 and month 12, where truncation would give year
    // 0 and month 0.
    const long long year = total >= 0 ? total / 12 : (total - 11) / 12;
    const int month = int(total - year * 12) + 1;
    // Years before 1601 have no file time, and years above 0xFFFF do not fit wYear.
    if (year < 1601 || !fits(year)) return fail(ce::ERROR_INVALID_PARAMETER);
    // Clamps the day, so January 31 plus one month in 2024 gives total 24289, year 2024, month 2
    // and day min(31, 29) = 29.
    const int day = std::min<int>(calendar_.wDay, days_in_month(int(year), month));
    return set_date(int(year), month, day);
}

// For days, the limit is INT64_MAX / 10000000 / 86400 = 10675199 days, so the product on the next
// lines stays in range.
bool DateTime::add_units(long long count, long long seconds_each) {
    // Beyond this no file time lies, and the product would leave 64 bits.
    const long long limit = std::numeric_limits<long long>::max() / kUnitsPerSecond / seconds_each;
    if (count > limit || count < -limit) return fail(ce::ERROR_INVALID_PARAMETER);
    const long long units = count * seconds_each * kUnitsPerSecond;
    const std::uint64_t v = value(file_time_);
    // A negative offset must not go below zero, and a positive one must not pass UINT64_MAX.
    if (units < 0 ? v < std::uint64_t(-units) : std::uint64_t(units) > UINT64_MAX - v)
        return fail(ce::ERROR_INVALID_PARAMETER);
    // For a negative offset, the unsigned addition wraps modulo 2^64 and yields v minus its size.
    return set_file_time(make(v + std::uint64_t(units)));
}

bool DateTime::add_days(long long days) { return add_units(days, 86400); }
bool DateTime::add_hours(long long hours) { return add_units(hours, 3600); }
bool DateTime::add_minutes(long long minutes) { return add_units(minutes, 60); }
bool DateTime::add_seconds(long long seconds) { return add_units(seconds, 1); }

// The high word goes first, and each word is written as four little-endian bytes; read takes them
// back in the same order.
void DateTime::write(StreamWriter& out) const {
    Stream::write_integer(out, file_time_.dwHighDateTime, 4);
    Stream::write_integer(out, file_time_.dwLowDateTime, 4);
}

bool DateTime::read(StreamReader& in) {
    const ce::DWORD high = Stream::read_integer(in, 4);
    const ce::DWORD low = Stream::read_integer(in, 4);
    // On a short stream, the current value stays and ERROR_HANDLE_EOF is recorded.
    return in.good() ? set_file_time({low, high}) : fail(ce::ERROR_HANDLE_EOF);
}

// Orders by file time alone.
int DateTime::compare(const DateTime& o) const { return ce::compare_file_time(&file_time_, &o.file_time_); }

}  // namespace liba
