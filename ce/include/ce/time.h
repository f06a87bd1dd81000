// Device time: system and local time from the device clock and its time zone, and
// the FILETIME/SYSTEMTIME conversions with the platform's validation.
#pragma once

#include "ce/types.h"

namespace ce {

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

void get_system_time(SYSTEMTIME* st);
void get_local_time(SYSTEMTIME* st);
// FALSE (error 87) for fields out of range (month 1-12, day within the month, leap
// years, hour < 24, ...) or years before 1601; the day of week is ignored.
BOOL system_time_to_file_time(const SYSTEMTIME* st, FILETIME* ft);
// Fills the day of week. FALSE for values beyond the representable range.
BOOL file_time_to_system_time(const FILETIME* ft, SYSTEMTIME* st);
BOOL file_time_to_local_file_time(const FILETIME* ft, FILETIME* local);
BOOL local_file_time_to_file_time(const FILETIME* local, FILETIME* ft);
LONG compare_file_time(const FILETIME* a, const FILETIME* b);  // -1, 0, 1
// 100 ns units since 1601-01-01 UTC of the device clock's present moment.
std::uint64_t device_file_time_now();

}  // namespace ce
