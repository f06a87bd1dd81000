/*
 * Checks the locale functions: date and time formatting from pictures, from locale defaults and
 * from the device profile, together with result sizing, error codes and string comparison order.
 * format() wraps both formatters with a fixed 64-unit buffer and turns a failure into "!" followed
 * by the last error, so one expected string covers success and failure alike. Tests that read the
 * last error or the device's profile and clock make their calls inside run(). The pure formatting
 * and comparison tests call the functions directly.
 */
#include "ce/locale.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "testing/device_fixture.h"

namespace {

ce::SYSTEMTIME at(int y, int mo, int d, int h, int mi, int s) {
    ce::SYSTEMTIME t;
    t.wYear = ce::WORD(y), t.wMonth = ce::WORD(mo), t.wDay = ce::WORD(d);
    t.wHour = ce::WORD(h), t.wMinute = ce::WORD(mi), t.wSecond = ce::WORD(s);
    return t;
}
// 00:05 exercises the 12 o'clock AM case. kMarch's 13:30:01 and single-digit day exercise PM,
// reduction to a 12-hour clock and zero padding.
const ce::SYSTEMTIME kNewYear = at(2027, 1, 1, 0, 5, 0);
const ce::SYSTEMTIME kMarch = at(2026, 3, 7, 13, 30, 1);

enum Kind { Date, Time };

// Formats through a 64-unit buffer; "!<error>" when the call fails.
std::string format(Kind kind, const ce::SYSTEMTIME* t, const char16_t* picture, ce::DWORD flags = 0,
                   ce::LCID locale = ce::LOCALE_USER_DEFAULT) {
    char16_t buf[64];
    // A zero return means failure; otherwise n counts the written units, including the terminator.
    const int n = kind == Date ? ce::get_date_format(locale, flags, t, picture, buf, 64)
                               : ce::get_time_format(locale, flags, t, picture, buf, 64);
    if (n == 0) return "!" + std::to_string(ce::get_last_error());
    // Checks that n equals the length of the string actually written plus its terminator.
    EXPECT_EQ(std::u16string(buf).size() + 1, std::size_t(n));
    return ce::to_utf8(buf);
}

TEST(Locale, FormatsPictures) {
    // Single letters give unpadded numbers and doubled ones pad to two digits. ddd/dddd and
    // MMM/MMMM give short and full names, and y and yy both give the two-digit year. Quoted text
    // is copied as is, '' yields one quote mark, and letters that belong to the other kind of
    // format pass through as text.
    const struct {
        Kind kind;
        const ce::SYSTEMTIME* time;
        // A null picture takes the locale's short date, its long date with DATE_LONGDATE, or its
        // time format.
        const char16_t* picture;
        // The TIME_ flags drop the seconds, the AM/PM marker with the space beside it, or
        // everything after the hour. TIME_FORCE24HOURFORMAT turns hh into 13.
        ce::DWORD flags;
        const char* want;
    } cases[] = {
        {Date, &kNewYear, u"dddd, MMMM d, yyyy", 0, "Friday, January 1, 2027"},
        {Date, &kMarch, u"ddd d MMM y yy", 0, "Sat 7 Mar 26 26"},
        {Date, &kMarch, u"dd/MMM/yy", 0, "07/Mar/26"},
        {Date, &kMarch, u"'Week' d", 0, "Week 7"},
        {Date, &kMarch, u"''", 0, "'"},
        {Date, &kMarch, u"'it''s' d", 0, "it's 7"},
        {Date, &kMarch, u"'open d", 0, "open d"},   // an unclosed quote runs to the end
        {Date, &kMarch, u"hh:mm d", 0, "hh:mm 7"},  // time letters are text to a date
        {Date, &kMarch, u"", 0, ""},
        {Date, &kMarch, nullptr, 0, "3/7/26"},
        {Date, &kMarch, nullptr, ce::DATE_LONGDATE, "Saturday, March 07, 2026"},
        {Time, &kNewYear, u"h:mm tt", 0, "12:05 AM"},
        {Time, &kMarch, u"h:mm tt", 0, "1:30 PM"},
        {Time, &kMarch, u"tt hh:mm:ss", 0, "PM 01:30:01"},
        {Time, &kMarch, u"HH:mm", 0, "13:30"},
        {Time, &kNewYear, u"H:m:s t", 0, "0:5:0 A"},
        {Time, &kMarch, nullptr, 0, "1:30:01 PM"},
        {Time, &kMarch, nullptr, ce::TIME_NOSECONDS, "1:30 PM"},
        {Time, &kMarch, nullptr, ce::TIME_NOTIMEMARKER, "1:30:01"},
        {Time, &kMarch, u"tt hh:mm", ce::TIME_NOTIMEMARKER, "01:30"},
        {Time, &kMarch, u"hh:mm:ss tt", ce::TIME_FORCE24HOURFORMAT | ce::TIME_NOTIMEMARKER, "13:30:01"},
        {Time, &kMarch, u"h:mm:ss", ce::TIME_NOMINUTESORSECONDS, "1"},
        {Time, &kMarch, u"dd h", 0, "dd 1"},
    };
    // Null pictures appear as "(null)" in failure messages.
    for (const auto& c : cases)
        EXPECT_EQ(format(c.kind, c.time, c.picture, c.flags), c.want) << ce::to_utf8(c.picture ? c.picture : u"(null)");
}

using DeviceLocale = kltest::DeviceTest;

// The error codes live on the calling emulated thread.
TEST_F(DeviceLocale, RefusesBadArguments) {
    // run() executes on an emulated thread, so format() reads that thread's last error. 87 is
    // ERROR_INVALID_PARAMETER and 1004 is ERROR_INVALID_FLAGS in Win32 numbering.
    run([] {
        const ce::SYSTEMTIME feb30 = at(2026, 2, 30, 0, 0, 0), hour24 = at(2026, 3, 7, 24, 0, 0);
        EXPECT_EQ(format(Date, &feb30, u"d"), "!87");
        EXPECT_EQ(format(Time, &hour24, u"H"), "!87");
        // hour24 carries a valid date, so the date formatter succeeds because it validates only
        // the fields it reads.
        EXPECT_EQ(format(Date, &hour24, u"d"), "7");  // a date reads no time fields
        EXPECT_EQ(format(Time, &feb30, u"H"), "0");   // and a time no date fields
        // An LCID outside those accepted below is refused as a bad parameter.
        EXPECT_EQ(format(Date, &kMarch, u"d", 0, 0x407), "!87");
        EXPECT_EQ(format(Date, &kMarch, u"d", 0, ce::LOCALE_EN_US), "7");
        EXPECT_EQ(format(Date, &kMarch, u"d", 0, ce::LOCALE_SYSTEM_DEFAULT), "7");
        // Short and long date together, or a date flag alongside an explicit picture, count as bad
        // flags. 0x10 is likewise refused by the time formatter.
        EXPECT_EQ(format(Date, &kMarch, nullptr, ce::DATE_SHORTDATE | ce::DATE_LONGDATE), "!1004");
        EXPECT_EQ(format(Date, &kMarch, u"d", ce::DATE_SHORTDATE), "!1004");
        EXPECT_EQ(format(Time, &kMarch, nullptr, 0x10), "!1004");
        // A null buffer is allowed only with size 0, the sizing query used in the next test.
        EXPECT_EQ(ce::get_date_format(ce::LOCALE_USER_DEFAULT, 0, &kMarch, u"d", nullptr, 4), 0);
        EXPECT_EQ(ce::get_last_error(), ce::ERROR_INVALID_PARAMETER);
    });
}

TEST_F(DeviceLocale, SizesTheResult) {
    run([] {
        const char16_t* picture = u"dddd, MMMM dd, yyyy 'and a long tail'";  // 41 units
        // Size 0 asks for the needed length: the 40 units of "Saturday, March 07, 2026 and a long
        // tail" plus the terminator.
        EXPECT_EQ(ce::get_date_format(ce::LOCALE_USER_DEFAULT, 0, &kMarch, picture, nullptr, 0), 41);
        char16_t buf[32];
        std::fill(std::begin(buf), std::end(buf), u'#');
        ce::set_last_error(0);
        // A short buffer fails with ERROR_INSUFFICIENT_BUFFER but is left holding the first 31
        // units and a terminator, which is as far as to_utf8 reads.
        EXPECT_EQ(ce::get_date_format(ce::LOCALE_USER_DEFAULT, 0, &kMarch, picture, buf, 32), 0);
        EXPECT_EQ(ce::get_last_error(), ce::ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(ce::to_utf8(buf), "Saturday, March 07, 2026 and a ");
        char16_t exact[6];
        // "13:30" is 5 units, so a 6-unit buffer fits it with the terminator and the call returns
        // 6.
        EXPECT_EQ(ce::get_time_format(ce::LOCALE_USER_DEFAULT, 0, &kMarch, u"HH:mm", exact, 6), 6);
        EXPECT_EQ(ce::to_utf8(exact), "13:30");
    });
}

// The user's formats from the profile replace the locale's, unless told not to; the
// time defaults to the device's local time.
TEST_F(DeviceLocale, UsesTheProfileAndTheDeviceClock) {
    // The three entries serve as the short date, long date and time pictures, in that order.
    device().profile().locale_formats = {u"yyyy-MM-dd", u"d MMMM yyyy", u"HH.mm"};
    // Bias -90 puts local time 90 minutes ahead of UTC.
    device().profile().time_zone_bias_minutes = -90;
    run([] {
        EXPECT_EQ(format(Date, &kMarch, nullptr), "2026-03-07");
        EXPECT_EQ(format(Date, &kMarch, nullptr, ce::DATE_LONGDATE), "7 March 2026");
        EXPECT_EQ(format(Time, &kMarch, nullptr), "13.30");
        // LOCALE_NOUSEROVERRIDE falls back to the defaults that FormatsPictures gets with a null
        // picture.
        EXPECT_EQ(format(Date, &kMarch, nullptr, ce::LOCALE_NOUSEROVERRIDE), "3/7/26");
        EXPECT_EQ(format(Time, &kMarch, nullptr, ce::LOCALE_NOUSEROVERRIDE), "1:30:01 PM");
        // The flag applies only to default formats; with an explicit picture it is refused as a
        // bad flag.
        EXPECT_EQ(format(Time, &kMarch, u"HH", ce::LOCALE_NOUSEROVERRIDE), "!1004");
        // The virtual clock starts at 2027-01-01 00:00 UTC; the zone is 90 minutes east.
        EXPECT_EQ(format(Date, nullptr, u"yyyy-MM-dd"), "2027-01-01");
        // A null time makes both formatters read the current device local time, so bias -90 turns
        // 00:00 UTC into 01:30.
        EXPECT_EQ(format(Time, nullptr, u"HH:mm"), "01:30");
    });
}

// Sorted controls and searches rest on this order: symbols, digits, letters without
// case; case decides only between texts otherwise equal.
TEST(Locale, ComparesTexts) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        ce::DWORD flags;
        // want is a CSTR_ value. compare_string returns 0 only on failure, as
        // RefusesUnknownLocalesAndFlags shows.
        int want;
    } cases[] = {
        {u"notes", u"Notes", ce::NORM_IGNORECASE, ce::CSTR_EQUAL},
        {u"*Notes", u"apps", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"apps", u"Notes", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"Zebra", u"apple", ce::NORM_IGNORECASE, ce::CSTR_GREATER_THAN},
        {u"9 lives", u"a", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"_x", u"0", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"<Default>", u"Calendar", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"Note", u"notes", ce::NORM_IGNORECASE, ce::CSTR_LESS_THAN},
        {u"", u"", ce::NORM_IGNORECASE, ce::CSTR_EQUAL},
        {u"\u00e9t\u00e9", u"\u00c9T\u00c9", ce::NORM_IGNORECASE, ce::CSTR_EQUAL},
        {u"notes", u"Notes", 0, ce::CSTR_LESS_THAN},
        {u"Notes", u"notes", 0, ce::CSTR_GREATER_THAN},
        {u"Notes", u"nptes", 0, ce::CSTR_LESS_THAN},  // letters first, case after
        {u"a-b", u"ab", ce::NORM_IGNORESYMBOLS, ce::CSTR_EQUAL},
        {u"a-b", u"ab", 0, ce::CSTR_LESS_THAN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ce::compare_string(ce::LOCALE_USER_DEFAULT, c.flags, c.a, c.b), c.want)
            << ce::to_utf8(c.a) << " vs " << ce::to_utf8(c.b) << " flags " << c.flags;
}

TEST_F(DeviceLocale, RefusesUnknownLocalesAndFlags) {
    run([] {
        // An unsupported locale gives 0, not a CSTR_ result, with ERROR_INVALID_PARAMETER. An
        // unknown flag bit gives ERROR_INVALID_FLAGS even under the system default locale.
        EXPECT_EQ(ce::compare_string(0x411, 0, u"a", u"b"), 0);
        EXPECT_EQ(ce::get_last_error(), ce::ERROR_INVALID_PARAMETER);
        EXPECT_EQ(ce::compare_string(ce::LOCALE_SYSTEM_DEFAULT, 0x10000, u"a", u"b"), 0);
        EXPECT_EQ(ce::get_last_error(), ce::ERROR_INVALID_FLAGS);
    });
}

}  // namespace
