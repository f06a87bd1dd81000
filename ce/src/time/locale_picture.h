// The picture reader behind get_date_format and get_time_format: turns a picture and
// already validated fields into text. Pictures come from skins and users, so any
// text is read safely to its end.
#pragma once

#include <string>
#include <string_view>

#include "ce/time.h"
#include "ce/types.h"

namespace ce::locale {

// Fields of a date picture; the day of week is worked out from the date.
std::u16string format_date(std::u16string_view picture, const SYSTEMTIME& date);
// Fields of a time picture; `flags` are the TIME_* flags.
std::u16string format_time(std::u16string_view picture, const SYSTEMTIME& time, DWORD flags);

}  // namespace ce::locale
