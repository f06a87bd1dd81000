// FILETIME as one number, and the units the device clock converts with; shared by
// the conversions and the clock of this folder only.
#pragma once

#include <cstdint>

#include "ce/time.h"

namespace ce {

inline constexpr std::uint64_t kFileTimeUnitsPerMs = 10000;
// 1601-01-01 to 1970-01-01 in FILETIME units.
inline constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;

std::uint64_t file_time_value(const FILETIME& ft);
FILETIME file_time_from_value(std::uint64_t v);

}  // namespace ce
