// Dates and times as text in the device's locale, English (United States): the date
// and time pictures, the locale's own formats and the user's from the profile; and the
// locale's order of texts, which sorted and searched controls use.
#pragma once

#include <string_view>

#include "ce/time.h"
#include "ce/types.h"

namespace ce {

using LCID = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr LCID LOCALE_EN_US = 0x409;

inline constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr DWORD DATE_SHORTDATE = 1;
inline constexpr DWORD DATE_LONGDATE = 2;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 1;
inline constexpr DWORD TIME_NOSECONDS = 2;
inline constexpr DWORD TIME_NOTIMEMARKER = 4;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 8;

// Date pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy; time pictures: h hh H HH m
// mm s ss t tt. Text in single quotes is literal ('' is a quote, inside quotes or
// not); every other character passes unchanged. A null picture takes the locale's
// format (the short date unless DATE_LONGDATE), or the profile's unless
// LOCALE_NOUSEROVERRIDE. A null time is the local time now.
//
// Returns the text's length with its terminator; with `count` 0 only that length is
// returned. A result longer than `count` is cut to fit and terminated, and the call
// fails with ERROR_INSUFFICIENT_BUFFER. Fails with ERROR_INVALID_PARAMETER for an
// unknown locale, fields out of range or a bad buffer, ERROR_INVALID_FLAGS for flags
// that do not go together.
int get_date_format(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* picture, char16_t* buffer,
                    int count);
// The time fields alone are read; TIME_NOSECONDS and TIME_NOTIMEMARKER drop the
// element together with the separator in front of it.
int get_time_format(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* picture, char16_t* buffer,
                    int count);

// ---- comparing texts
inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// The locale's order: symbols (blanks and punctuation included) first, then digits,
// then letters compared by their lower-case form; a text that is the start of the
// other comes first. Without NORM_IGNORECASE two texts that differ only in case are
// told apart by their first such difference, lower case first. NORM_IGNORESYMBOLS
// skips symbols. Returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 with
// ERROR_INVALID_PARAMETER for an unknown locale, ERROR_INVALID_FLAGS for other flags.
int compare_string(LCID locale, DWORD flags, std::u16string_view a, std::u16string_view b);

}  // namespace ce
