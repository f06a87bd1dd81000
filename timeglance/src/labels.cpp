/*
 * Turns a label name and a local time into the label's text. Numbers are built by two_digits,
 * while month and day names, AM/PM and whole time and date strings come from the platform
 * formatters. Those are called through one template with the user-default locale and a picture
 * built from the label's options. An unknown label gives an empty string.
 */
#include "labels.h"

#include "ce/locale.h"

namespace timeglance {
namespace {

constexpr ce::LCID kUserDefault = 0x400;
constexpr int kBufferSize = 32;
constexpr ce::DWORD kNoUserOverride = 0x80000000;
constexpr ce::DWORD kShortDate = 1, kLongDate = 2;

// n / 10 in full, then the last digit: 0-9 get a leading zero, larger numbers keep
// every digit.
std::u16string two_digits(int n) {
    std::u16string text;
    for (char c : std::to_string(n / 10)) text.push_back(char16_t(c));
    text.push_back(char16_t(u'0' + n % 10));
    return text;
}

template <auto format>
std::u16string formatted(const ce::SYSTEMTIME& time, ce::DWORD flags, std::u16string_view picture) {
    char16_t buffer[kBufferSize] = {};
    const std::u16string pattern(picture);
    // An empty picture is passed as null, which leaves the format to the formatter and `flags`.
    format(kUserDefault, flags, &time, picture.empty() ? nullptr : pattern.c_str(), buffer, kBufferSize);
    // Forces an ending 0 whatever the formatter left, so at most 31 characters come back.
    buffer[kBufferSize - 1] = 0;
    return buffer;
}

std::u16string time_text(const ce::SYSTEMTIME& time, std::u16string_view picture, ce::DWORD flags = 0) {
    return formatted<&ce::get_time_format>(time, flags, picture);
}

std::u16string date_text(const ce::SYSTEMTIME& time, std::u16string_view picture, ce::DWORD flags = 0) {
    return formatted<&ce::get_date_format>(time, flags, picture);
}

}  // namespace

std::u16string label_text(std::u16string_view label, const ce::SYSTEMTIME& time, const LabelOptions& options) {
    if (label == u"Second") return two_digits(time.wSecond);
    if (label == u"Minute") return two_digits(time.wMinute);
    if (label == u"Hour") {
        // On the 12-hour clock midnight and noon are 12, as the time formatter's "hh" has them.
        if (options.flag(u"ampm")) return two_digits(time.wHour % 12 == 0 ? 12 : time.wHour % 12);
        return two_digits(time.wHour);
    }
    if (label == u"Day") return two_digits(time.wDay);
    if (label == u"Month") {
        if (!options.flag(u"moniker")) return two_digits(time.wMonth);
        return date_text(time, options.flag(u"abbreviate") ? u"MMM" : u"MMMM");
    }
    // 2024 gives "24", or "2024" with long; 2005 gives "05".
    if (label == u"Year") return two_digits(time.wYear % (options.flag(u"long") ? 10000 : 100));
    if (label == u"AmPm") return time_text(time, u"tt");
    if (label == u"DayWeek") return date_text(time, options.flag(u"full") ? u"dddd" : u"ddd");
    if (label == u"Time") {
        const std::u16string s = options.text(u"separator", u":");
        // With the defaults the picture is "HH:mm:ss"; with ampm and separator "." it is "tt
        // hh.mm.ss".
        return time_text(time, (options.flag(u"ampm") ? u"tt hh" : u"HH") + s + u"mm" + s + u"ss");
    }
    if (label == u"Date") {
        const std::u16string s = options.text(u"separator", u"/");
        const bool moniker = options.flag(u"month_moniker");
        const std::u16string_view month = moniker && options.flag(u"month_abbreviate") ? u"MMM"
                                          : moniker                                    ? u"MMMM"
                                                                                       : u"MM";
        // The defaults give "dd/MM/yy"; month_abbreviate counts only together with month_moniker.
        return date_text(time, u"dd" + s + std::u16string(month) + s + (options.flag(u"year_long") ? u"yyyy" : u"yy"));
    }
    // With no picture the formatter uses its own format, with kNoUserOverride as the flags.
    if (label == u"TimeSystem") return time_text(time, {}, kNoUserOverride);
    // The "long" option picks kLongDate instead of kShortDate for the formatter's own date format.
    if (label == u"DateSystem") return date_text(time, {}, options.flag(u"long") ? kLongDate : kShortDate);
    return {};
}

}  // namespace timeglance
