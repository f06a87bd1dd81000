/*
 * Writes date and time pictures into a TextSink. A generic reader splits each picture into quoted
 * or literal text and into runs of field letters. format_date and format_time hand that reader a
 * callback which writes the text for each run. A callback may refuse a field, which only
 * format_time does, according to its flags; the reader then removes that field's output along with
 * one neighbouring separator. Month and day names come from fixed English tables, and the weekday
 * is worked out from the date itself, so wDayOfWeek is ignored.
 */
#include "time/locale_picture.h"

#include <array>

#include "ce/locale.h"

namespace ce::locale {
namespace {

constexpr std::array<std::u16string_view, 12> kMonths = {u"January",   u"February", u"March",    u"April",
                                                         u"May",       u"June",     u"July",     u"August",
                                                         u"September", u"October",  u"November", u"December"};
constexpr std::array<std::u16string_view, 7> kDays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                      u"Thursday", u"Friday", u"Saturday"};

// 0 = Sunday, for any Gregorian date.
int day_of_week(int y, int m, int d) {
    // One offset per month; January and February are counted at the end of the year before.
    // Example 2000-01-01: y = 1999, so (1999 + 499 - 19 + 4 + 0 + 1) % 7 = 6, which is Saturday.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) --y;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

void number(TextSink& out, unsigned v, bool two_digits) {
    // Ten places hold every 32-bit unsigned value.
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    // Only one leading zero is ever added, so two_digits pads to width 2 and never cuts longer
    // numbers.
    if (two_digits && n < 2) out.put(u'0');
    while (n) out.put(digits[--n]);
}

// One field of a picture: a run of `count` equal picture letters.
struct Field {
    char16_t letter;
    std::size_t count;
};

// Reads `picture` piece by piece: literal text goes to `out`, fields to `field`,
// which appends its text or returns false to drop the field. A dropped field takes
// the separator in front of it (or, when it comes first, the one after it).
template <class Render>
void read(std::u16string_view picture, std::u16string_view letters, TextSink& out, Render field) {
    std::size_t kept_end = 0;  // where the text after the last kept field begins
    bool any_kept = false;
    bool skip_literal = false;  // a leading field was dropped: drop its separator too
    std::size_t i = 0;
    const std::size_t n = picture.size();
    auto literal = [&](char16_t c) {
        if (!skip_literal) out.put(c);
    };
    while (i < n) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            // Outside quotes, two quotes in a row stand for one literal quote.
            if (i + 1 < n && picture[i + 1] == u'\'') {
                literal(u'\'');
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote, or to the end when there is none.
            for (++i; i < n; ++i) {
                if (picture[i] != u'\'') {
                    literal(picture[i]);
                } else if (i + 1 < n && picture[i + 1] == u'\'') {
                    literal(u'\'');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        // Letters that are not fields for this formatter, such as "h" in a date picture, are
        // copied as they are.
        if (letters.find(c) == std::u16string_view::npos) {
            literal(c);
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < n && picture[i + run] == c) ++run;
        i += run;
        const std::size_t before = out.size();
        if (field(out, Field{c, run})) {
            any_kept = true;
            skip_literal = false;
            kept_end = out.size();
        } else {
            // The first cut removes whatever the field wrote; the second removes the separator
            // written since the last kept field. Example "h:mm:ss tt" with seconds off: "1:05:" is
            // cut back to "1:05", and the result ends as "1:05 PM".
            out.truncate(before);
            if (any_kept)
                out.truncate(kept_end);
            else
                skip_literal = true;
        }
    }
}

void name(TextSink& out, std::u16string_view full, std::size_t count) {
    // Three letters give the first three letters of the name ("MMM" gives "Jan"); four or more
    // give the full name.
    out.put(count >= 4 ? full : full.substr(0, 3));
}

}  // namespace

void format_date(std::u16string_view picture, const SYSTEMTIME& date, TextSink& out) {
    read(picture, u"dMy", out, [&](TextSink& out, Field f) {
        switch (f.letter) {
            case u'd':
                // "d" and "dd" give the day number; "ddd" and longer give the weekday name.
                if (f.count <= 2)
                    number(out, date.wDay, f.count == 2);
                else
                    name(out, kDays[day_of_week(date.wYear, date.wMonth, date.wDay)], f.count);
                break;
            case u'M':
                if (f.count <= 2)
                    number(out, date.wMonth, f.count == 2);
                else
                    name(out, kMonths[date.wMonth - 1], f.count);
                break;
            default:  // y
                // "y" and "yy" give the year modulo 100, so 2005 gives "5" or "05"; three or more
                // letters give the full year.
                if (f.count <= 2)
                    number(out, date.wYear % 100, f.count == 2);
                else
                    number(out, date.wYear, false);
        }
        return true;
    });
}

void format_time(std::u16string_view picture, const SYSTEMTIME& time, DWORD flags, TextSink& out) {
    const bool no_minutes = flags & TIME_NOMINUTESORSECONDS;
    read(picture, u"hHmst", out, [&](TextSink& out, Field f) {
        // Any run of two or more letters pads, so "hhh" gives the same text as "hh".
        const bool two = f.count >= 2;
        switch (f.letter) {
            case u'h':
                if (!(flags & TIME_FORCE24HOURFORMAT)) {
                    // The 12-hour clock shows hour 0 as 12 and hour 13 as 1; with the 24-hour
                    // flag, "h" falls through to "H".
                    number(out, time.wHour % 12 ? time.wHour % 12 : 12, two);
                    break;
                }
                [[fallthrough]];
            case u'H':
                number(out, time.wHour, two);
                break;
            case u'm':
                if (no_minutes) return false;
                number(out, time.wMinute, two);
                break;
            case u's':
                if (no_minutes || (flags & TIME_NOSECONDS)) return false;
                number(out, time.wSecond, two);
                break;
            default: {  // t
                if (flags & TIME_NOTIMEMARKER) return false;
                const std::u16string_view marker = time.wHour < 12 ? u"AM" : u"PM";
                // A single "t" gives only "A" or "P".
                out.put(two ? marker : marker.substr(0, 1));
            }
        }
        return true;
    });
}

}  // namespace ce::locale
