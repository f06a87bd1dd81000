// DateTime's text forms: display, spaced, compact and the device locale's.
#include <string>

#include "ce/locale.h"
#include "utility/conversions.h"
#include "utility/date_time.h"

namespace liba {
namespace {

// Pads 0 to 9 with a leading zero: 7 gives "07" and 12 gives "12".
std::string two_digits(int n) { return (n < 10 ? "0" : "") + number_text(std::int64_t(n)); }

// Each parse_int call starts where the previous one stopped. A null return from any of them fails
// the whole read, and nothing after the sixth number is looked at.
template <class Char>
bool read_six(std::basic_string_view<Char> text, std::int32_t (&v)[6]) {
    const Char* p = text.data();
    const Char* last = p + text.size();
    for (auto& n : v)
        if (!(p = parse_int(p, last, n))) return false;
    return true;
}

// A number of exactly the characters given, all digits.
template <class Char>
bool digits(std::basic_string_view<Char> text, std::size_t at, std::size_t count, int& out) {
    // Callers check the text's length first, so at + count never passes the end.
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!is_digit(text[i])) return false;
        out = out * 10 + digit_value(text[i]);
    }
    return true;
}

// Accepts "YYYYMMDD", "YYYYMMDDTHHMM" or "YYYYMMDDTHHMMSS": "20240229T1530" gives 2024-02-29
// 15:30:00. Any other shape, or an impossible date, returns a default DateTime.
template <class Char>
DateTime compact(std::basic_string_view<Char> text) {
    const std::size_t t = text.find(Char('T'));
    const auto date = text.substr(0, t);
    // With no 'T', the time is an empty view at the end of the text.
    const auto time = t == text.npos ? text.substr(text.size()) : text.substr(t + 1);
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (date.size() != 8 || !digits(date, 0, 4, y) || !digits(date, 4, 2, mo) || !digits(date, 6, 2, d)) return {};
    // A trailing 'T' with nothing after it leaves the time empty, which reads as midnight.
    if (!time.empty() && (time.size() != 4 && time.size() != 6)) return {};
    if (!time.empty() && (!digits(time, 0, 2, h) || !digits(time, 2, 2, mi))) return {};
    if (time.size() == 6 && !digits(time, 4, 2, s)) return {};
    DateTime v;
    if (!v.set_date(y, mo, d) || !v.set_time(h, mi, s)) return {};
    return v;
}

// Works on a copy, so a good date followed by a bad time leaves value unchanged.
template <class Char>
bool spaced(DateTime& value, std::basic_string_view<Char> text) {
    std::int32_t v[6];
    if (!read_six(text, v)) return false;
    DateTime next = value;
    if (!next.set_date(v[0], v[1], v[2]) || !next.set_time(v[3], v[4], v[5])) return false;
    value = next;
    return true;
}

// The first call, with no buffer, returns the length needed including the terminator. The second
// call fills the buffer, and the terminator is cut off: n = 9 leaves 8 characters. A failed second
// call gives an empty string.
std::u16string platform(const ce::SYSTEMTIME& t, bool date) {
    auto format = [&](char16_t* buf, int count) {
        return date ? ce::get_date_format(ce::LOCALE_USER_DEFAULT, ce::DATE_SHORTDATE, &t, nullptr, buf, count)
                    : ce::get_time_format(ce::LOCALE_USER_DEFAULT, ce::TIME_NOSECONDS, &t, nullptr, buf, count);
    };
    const int n = format(nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(std::size_t(n), u'\0');
    out.resize(std::size_t(std::max(format(out.data(), n) - 1, 0)));
    return out;
}

}  // namespace

// "2024-02-29 15:30:00"; the year is not padded.
std::u16string DateTime::display_text() const {
    return widen(number_text(std::int64_t(year())) + "-" + two_digits(month()) + "-" + two_digits(day()) + " " +
                 two_digits(hour()) + ":" + two_digits(minute()) + ":" + two_digits(second()));
}

// The format read_spaced takes back: "2024 02 29 15 30 00".
std::string DateTime::spaced_text() const {
    return number_text(std::int64_t(year())) + " " + two_digits(month()) + " " + two_digits(day()) + " " +
           two_digits(hour()) + " " + two_digits(minute()) + " " + two_digits(second());
}

bool DateTime::read_spaced(std::u16string_view text) {
    // fail returns false, so the whole expression is false with the error recorded.
    return spaced(*this, text) || fail(ce::ERROR_INVALID_PARAMETER);
}
bool DateTime::read_spaced(std::string_view text) { return spaced(*this, text) || fail(ce::ERROR_INVALID_PARAMETER); }

// The compact forms from_compact reads back: "20240229", then "20240229T1530", then
// "20240229T153000".
std::u16string DateTime::compact_date() const {
    return widen(number_text(std::int64_t(year())) + two_digits(month()) + two_digits(day()));
}
std::u16string DateTime::compact_minutes() const {
    return compact_date() + u"T" + widen(two_digits(hour()) + two_digits(minute()));
}
std::u16string DateTime::compact_seconds() const { return compact_minutes() + widen(two_digits(second())); }

DateTime DateTime::from_compact(std::u16string_view text) { return compact(text); }
DateTime DateTime::from_compact(std::string_view text) { return compact(text); }

// Formatted for the user's default locale: a short date, and a time without seconds.
std::u16string DateTime::platform_date_text() const { return platform(calendar_, true); }
std::u16string DateTime::platform_time_text() const { return platform(calendar_, false); }

}  // namespace liba
