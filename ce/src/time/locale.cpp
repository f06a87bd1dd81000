// get_date_format and get_time_format: flags, locales, the profile's formats and the
// platform's sizing rules around the picture reader; compare_string, the locale's order.
#include "ce/locale.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "time/locale_picture.h"

namespace ce {
namespace {

constexpr std::u16string_view kShortDate = u"M/d/yy";
constexpr std::u16string_view kLongDate = u"dddd, MMMM dd, yyyy";
constexpr std::u16string_view kTime = u"h:mm:ss tt";

int fail(DWORD error) {
    set_last_error(error);
    return 0;
}

bool known_locale(LCID locale) {
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_EN_US;
}

bool valid_date(const SYSTEMTIME& t) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    return t.wDay <= days[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
}

bool valid_time(const SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// The picture given, else the locale's format or the user's from the profile (copied
// into `keep`) unless told to ignore it.
std::u16string_view chosen_picture(const char16_t* picture, DWORD flags, std::u16string_view own,
                                   std::u16string PlatformProfile::LocaleFormats::*user, std::u16string& keep) {
    if (picture) return picture;
    if (!(flags & LOCALE_NOUSEROVERRIDE))
        if (Device* d = Device::current(); d && !(d->profile().locale_formats.*user).empty())
            return keep = d->profile().locale_formats.*user;
    return own;
}

// The platform's sizing rules, once the text went to `out` over the caller's buffer:
// the length with the terminator; count 0 asks for it; a buffer too small keeps the
// text cut to fit and terminated, and the call fails.
int finish(const locale::TextSink& out, char16_t* buffer, int count) {
    const std::size_t needed = out.size() + 1;
    if (count == 0) return int(needed);
    if (needed <= std::size_t(count)) {
        buffer[out.size()] = 0;
        return int(needed);
    }
    std::size_t fit = std::size_t(count) - 1;
    // Never leave half a surrogate pair at the cut.
    if (fit > 0 && buffer[fit - 1] >= 0xD800 && buffer[fit - 1] < 0xDC00) --fit;
    buffer[fit] = 0;
    return fail(ERROR_INSUFFICIENT_BUFFER);
}

// Checks shared by both formatters; fills `when` with the time to format.
bool common_checks(LCID locale, const SYSTEMTIME* time, char16_t* buffer, int count, SYSTEMTIME& when) {
    if (count < 0 || (count > 0 && !buffer) || !known_locale(locale)) return fail(ERROR_INVALID_PARAMETER);
    if (time)
        when = *time;
    else
        get_local_time(&when);
    return true;
}

// A character's place in the order, case aside: symbols, then digits, then letters.
std::uint32_t weight(char16_t c) {
    if (c < 0x80) {  // nearly all text: no table
        if (c >= u'a' && c <= u'z') return 0x20000u | c;
        if (c >= u'A' && c <= u'Z') return 0x20000u | (c + 32u);
        return (c >= u'0' && c <= u'9') ? 0x10000u | c : c;
    }
    if (is_alpha(c)) return 0x20000u | to_lower(c);
    if (is_digit(c)) return 0x10000u | c;
    return c;
}

}  // namespace

int compare_string(LCID locale, DWORD flags, std::u16string_view a, std::u16string_view b) {
    if (!known_locale(locale)) return fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(NORM_IGNORECASE | NORM_IGNORESYMBOLS)) return fail(ERROR_INVALID_FLAGS);
    const bool skip_symbols = flags & NORM_IGNORESYMBOLS;
    auto symbol = [&](char16_t c) { return skip_symbols && weight(c) < 0x10000u; };
    int case_order = CSTR_EQUAL;  // the first difference in case alone
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && symbol(a[i])) ++i;
        while (j < b.size() && symbol(b[j])) ++j;
        if (i == a.size() || j == b.size()) break;
        if (a[i] == b[j]) {
            ++i, ++j;
            continue;
        }
        const std::uint32_t x = weight(a[i]), y = weight(b[j]);
        if (x != y) return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
        if (case_order == CSTR_EQUAL) case_order = is_lower(a[i]) ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
        ++i, ++j;
    }
    if (i < a.size()) return CSTR_GREATER_THAN;
    if (j < b.size()) return CSTR_LESS_THAN;
    return (flags & NORM_IGNORECASE) ? CSTR_EQUAL : case_order;
}

int get_date_format(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* picture, char16_t* buffer,
                    int count) {
    SYSTEMTIME when;
    if (!common_checks(locale, time, buffer, count, when)) return 0;
    const DWORD shape = flags & (DATE_SHORTDATE | DATE_LONGDATE);
    if ((flags & ~(shape | LOCALE_NOUSEROVERRIDE)) || shape == (DATE_SHORTDATE | DATE_LONGDATE) ||
        (picture && (flags & (shape | LOCALE_NOUSEROVERRIDE))))
        return fail(ERROR_INVALID_FLAGS);
    if (!valid_date(when)) return fail(ERROR_INVALID_PARAMETER);
    std::u16string keep;
    const std::u16string_view format = shape == DATE_LONGDATE
                                           ? chosen_picture(picture, flags, kLongDate,
                                                            &PlatformProfile::LocaleFormats::long_date, keep)
                                           : chosen_picture(picture, flags, kShortDate,
                                                            &PlatformProfile::LocaleFormats::short_date, keep);
    locale::TextSink out(buffer, std::size_t(count));
    locale::format_date(format, when, out);
    return finish(out, buffer, count);
}

int get_time_format(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* picture, char16_t* buffer,
                    int count) {
    SYSTEMTIME when;
    if (!common_checks(locale, time, buffer, count, when)) return 0;
    constexpr DWORD kKnown = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                             LOCALE_NOUSEROVERRIDE;
    if ((flags & ~kKnown) || (picture && (flags & LOCALE_NOUSEROVERRIDE))) return fail(ERROR_INVALID_FLAGS);
    if (!valid_time(when)) return fail(ERROR_INVALID_PARAMETER);
    std::u16string keep;
    const std::u16string_view format = chosen_picture(picture, flags, kTime, &PlatformProfile::LocaleFormats::time,
                                                      keep);
    locale::TextSink out(buffer, std::size_t(count));
    locale::format_time(format, when, flags, out);
    return finish(out, buffer, count);
}

}  // namespace ce
