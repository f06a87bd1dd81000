// DateTime: a point in time kept both as calendar fields and as the platform's file
// time, with arithmetic, comparisons and its text forms. Every change goes through
// the file time and the calendar is read back from it, so the two always agree.
#pragma once

#include <string>
#include <string_view>

#include "ce/time.h"

namespace liba {

class StreamReader;
class StreamWriter;

class DateTime {
public:
    DateTime() = default;  // all zeros
    static DateTime now_local();
    static DateTime from_file_time(const ce::FILETIME& ft);

    int year() const { return calendar_.wYear; }
    int month() const { return calendar_.wMonth; }
    int day() const { return calendar_.wDay; }
    int hour() const { return calendar_.wHour; }
    int minute() const { return calendar_.wMinute; }
    int second() const { return calendar_.wSecond; }
    const ce::SYSTEMTIME& calendar() const { return calendar_; }
    const ce::FILETIME& file_time() const { return file_time_; }
    // The error of the last change that failed (0 if none did).
    ce::DWORD error() const { return error_; }

    // A date or time that does not exist leaves the value unchanged, records the
    // error and returns false; the other fields are kept.
    bool set_date(int year, int month, int day);
    bool set_time(int hour, int minute, int second);
    // Years and months keep the day where the new month has it, else take its last
    // day (31 January + 1 month = 28 or 29 February).
    bool add_years(int years);
    bool add_months(int months);
    bool add_days(long long days);
    bool add_hours(long long hours);
    bool add_minutes(long long minutes);
    bool add_seconds(long long seconds);

    bool operator<(const DateTime& o) const { return compare(o) < 0; }
    bool operator>(const DateTime& o) const { return compare(o) > 0; }
    bool operator==(const DateTime& o) const { return compare(o) == 0; }
    bool operator!=(const DateTime& o) const { return compare(o) != 0; }

    // "2004-03-07 09:05:01" (the year without leading zeros).
    std::u16string display_text() const;
    // "2004 03 07 09 05 01".
    std::string spaced_text() const;
    // Six numbers, each after optional white space with an optional sign; false (and
    // the value unchanged) when one is missing or they make no valid date and time.
    bool read_spaced(std::u16string_view text);
    bool read_spaced(std::string_view text);
    // "20040307", "20040307T0905", "20040307T090501".
    std::u16string compact_date() const;
    std::u16string compact_minutes() const;
    std::u16string compact_seconds() const;
    // The compact form back; the zero value for anything else.
    static DateTime from_compact(std::u16string_view text);
    static DateTime from_compact(std::string_view text);
    // The device locale's short date and its time without seconds.
    std::u16string platform_date_text() const;
    std::u16string platform_time_text() const;

    // Stored form: the file time's high 32 bits, then its low 32 bits, as 4-octet
    // integers. A read that fails leaves the value unchanged.
    void write(StreamWriter& out) const;
    bool read(StreamReader& in);

private:
    int compare(const DateTime& o) const;
    bool apply(const ce::SYSTEMTIME& candidate);
    bool set_file_time(const ce::FILETIME& ft);
    bool add_months_total(long long months);
    bool add_units(long long count, long long seconds_each);
    bool fail(ce::DWORD error);

    ce::SYSTEMTIME calendar_{};
    ce::FILETIME file_time_{};
    ce::DWORD error_ = 0;
};

}  // namespace liba
