// The device's wall clock: system time is the device clock, local time applies the
// profile's time zone bias (UTC = local + bias). Outside any device the host clock
// stands in, at bias 0, so that tools and tests without a device still get a time.
#include <chrono>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/time.h"
#include "time/file_time_units.h"

namespace ce {
namespace {

std::int64_t unix_now_ms() {
    if (Device* d = Device::current()) return d->unix_time_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The bias in FILETIME units; UTC = local + bias.
std::int64_t bias_units() {
    Device* d = Device::current();
    if (!d) return 0;
    return std::int64_t(d->profile().time_zone_bias_minutes) * 60000 * std::int64_t(kFileTimeUnitsPerMs);
}

// `v` moved by `delta`, FALSE when that would leave the 64-bit range instead of
// wrapping round to a far date.
BOOL shifted(std::uint64_t v, std::int64_t delta, FILETIME* out) {
    if (delta < 0 ? v < std::uint64_t(-delta) : v > UINT64_MAX - std::uint64_t(delta)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = file_time_from_value(v + std::uint64_t(delta));
    return TRUE;
}

}  // namespace

std::uint64_t device_file_time_now() {
    // Milliseconds since 1601; a clock set before then reads as 1601.
    const std::int64_t ms = unix_now_ms() + std::int64_t(kUnixEpochFileTime / kFileTimeUnitsPerMs);
    return ms < 0 ? 0 : std::uint64_t(ms) * kFileTimeUnitsPerMs;
}

void get_system_time(SYSTEMTIME* st) {
    if (!st) return;
    const FILETIME ft = file_time_from_value(device_file_time_now());
    file_time_to_system_time(&ft, st);
}

void get_local_time(SYSTEMTIME* st) {
    if (!st) return;
    const FILETIME utc = file_time_from_value(device_file_time_now());
    FILETIME local;
    if (file_time_to_local_file_time(&utc, &local)) file_time_to_system_time(&local, st);
}

BOOL file_time_to_local_file_time(const FILETIME* ft, FILETIME* local) {
    if (!ft || !local) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return shifted(file_time_value(*ft), -bias_units(), local);
}

BOOL local_file_time_to_file_time(const FILETIME* local, FILETIME* ft) {
    if (!local || !ft) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return shifted(file_time_value(*local), bias_units(), ft);
}

}  // namespace ce
