/*
 * Checks label_text against fixed times. Options stands in for a label's skin texts, and at builds
 * SYSTEMTIME values with a computed weekday. Expected texts are either literals or come from the
 * system's own time and date formatters, so locale-dependent names are compared with what the
 * device itself writes. hand_angles and hand_pivot are checked with worked numbers.
 */
#include "labels.h"

#include <gtest/gtest.h>

#include <map>

#include "ce/locale.h"
#include "testing/device_fixture.h"
#include "watch.h"

namespace {

struct Options : timeglance::LabelOptions {
    std::map<std::u16string, std::u16string> values;
    bool flag(std::u16string_view name) const override {
        const auto it = values.find(std::u16string(name));
        // Only the exact text "true" sets a flag; a missing name gives false.
        return it != values.end() && it->second == u"true";
    }
    std::u16string text(std::u16string_view name, std::u16string_view fallback) const override {
        const auto it = values.find(std::u16string(name));
        // A missing name gives the caller's fallback.
        return it != values.end() ? it->second : std::u16string(fallback);
    }
};

ce::SYSTEMTIME at(int year, int month, int day, int hour, int minute, int second) {
    ce::SYSTEMTIME t{};
    t.wYear = ce::WORD(year);
    t.wMonth = ce::WORD(month);
    t.wDay = ce::WORD(day);
    t.wHour = ce::WORD(hour);
    t.wMinute = ce::WORD(minute);
    t.wSecond = ce::WORD(second);
    // The day of the week as the calendar has it.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count toward the year before, so a leap day falls at the end of the
    // counted year.
    const int y = year - (month < 3);
    // For 7 March 2026 the sum is 2026 + 506 - 20 + 5 + kOffsets[2] (2) + 7 = 2526, and 2526 % 7 =
    // 6; the DayWeek case expects this to read as Sat.
    t.wDayOfWeek = ce::WORD((y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7);
    return t;
}

std::u16string time_format(const ce::SYSTEMTIME& t, const char16_t* picture, ce::DWORD flags = 0) {
    char16_t buffer[64] = {};
    // The result is read up to its first null in the zeroed 64-character buffer.
    ce::get_time_format(0x400, flags, &t, picture, buffer, 64);
    return buffer;
}

std::u16string date_format(const ce::SYSTEMTIME& t, const char16_t* picture, ce::DWORD flags = 0) {
    char16_t buffer[64] = {};
    ce::get_date_format(0x400, flags, &t, picture, buffer, 64);
    return buffer;
}

class Labels : public kltest::DeviceTest {};

TEST_F(Labels, NumbersAndFormattedTextsAtFixedTimes) {
    run([] {
        // Each case names a label, its time, its options and the exact text wanted.
        struct Case {
            const char16_t* label;
            ce::SYSTEMTIME time;
            std::map<std::u16string, std::u16string> options;
            std::u16string want;
        };
        const ce::SYSTEMTIME march7 = at(2026, 3, 7, 13, 30, 5);
        const Case cases[] = {
            {u"Second", march7, {}, u"05"},
            {u"Minute", march7, {}, u"30"},
            // The 12-hour clock names midnight and noon 12, as its time formatter does.
            {u"Hour", at(2026, 1, 1, 0, 5, 0), {{u"ampm", u"true"}}, u"12"},
            {u"Hour", at(2026, 1, 1, 11, 59, 0), {{u"ampm", u"true"}}, u"11"},
            {u"Hour", at(2026, 1, 1, 12, 30, 0), {{u"ampm", u"true"}}, u"12"},
            {u"Hour", at(2026, 1, 1, 13, 30, 0), {{u"ampm", u"true"}}, u"01"},
            {u"Hour", at(2026, 1, 1, 0, 5, 0), {}, u"00"},
            {u"Hour", at(2026, 1, 1, 12, 30, 0), {}, u"12"},
            {u"Day", march7, {}, u"07"},
            {u"Month", march7, {}, u"03"},
            {u"Month", march7, {{u"moniker", u"true"}}, date_format(march7, u"MMMM")},
            {u"Month", march7, {{u"moniker", u"true"}, {u"abbreviate", u"true"}}, date_format(march7, u"MMM")},
            {u"Year", at(2005, 1, 1, 0, 0, 0), {}, u"05"},
            {u"Year", at(2005, 1, 1, 0, 0, 0), {{u"long", u"true"}}, u"2005"},
            {u"AmPm", march7, {}, time_format(march7, u"tt")},
            {u"DayWeek", march7, {}, u"Sat"},
            {u"DayWeek", march7, {{u"full", u"true"}}, u"Saturday"},
            {u"Time", march7, {}, u"13:30:05"},
            {u"Time",
             at(2026, 1, 1, 12, 30, 0),
             {{u"ampm", u"true"}},
             time_format(at(2026, 1, 1, 12, 30, 0), u"tt hh:mm:ss")},
            {u"Time", march7, {{u"separator", u"."}}, u"13.30.05"},
            {u"Date", march7, {}, u"07/03/26"},
            {u"Date", march7, {{u"separator", u"-"}, {u"year_long", u"true"}}, u"07-03-2026"},
            {u"Date", march7, {{u"month_moniker", u"true"}}, date_format(march7, u"dd/MMMM/yy")},
            {u"Date", march7, {{u"month_moniker", u"true"}, {u"month_abbreviate", u"true"}}, u"07/Mar/26"},
            {u"TimeSystem", march7, {}, time_format(march7, nullptr, 0x80000000)},
            {u"DateSystem", march7, {}, date_format(march7, nullptr, 1)},
            {u"DateSystem", march7, {{u"long", u"true"}}, date_format(march7, nullptr, 2)},
        };
        for (const Case& c : cases) {
            Options options;
            options.values = c.options;
            EXPECT_EQ(timeglance::label_text(c.label, c.time, options), c.want)
                << std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label));
        }
        // The 12-hour clock shows 12 at half past noon.
        Options ampm;
        ampm.values = {{u"ampm", u"true"}};
        // Only the digits are checked, since the AM/PM text comes from the locale.
        EXPECT_NE(timeglance::label_text(u"Time", at(2026, 1, 1, 12, 30, 0), ampm).find(u"12:30:00"),
                  std::u16string::npos);
    });
}

TEST_F(Labels, ATextLongerThanTheBufferIsCutToIt) {
    run([] {
        Options options;
        // With 20 x's the full text would be 2 + 20 + 2 + 20 + 2 = 46 characters; the expected 2 +
        // 20 + 2 + 7 = 31 shows where label_text cuts it.
        options.values = {{u"separator", std::u16string(20, u'x')}};
        const std::u16string text = timeglance::label_text(u"Time", at(2026, 3, 7, 13, 30, 5), options);
        EXPECT_EQ(text, u"13" + std::u16string(20, u'x') + u"30" + std::u16string(7, u'x'));
    });
}

TEST(HandAngles, HoursMoveWithTheMinutesButMinutesNotWithSeconds) {
    ce::SYSTEMTIME t{};
    t.wHour = 15;
    t.wMinute = 30;
    const auto angles = skinner::hand_angles(t);
    const double pi = 3.141592653589793;
    // 15 % 12 = 3 hours gives 3*pi/6, and 30 minutes add pi/12.
    EXPECT_NEAR(angles.hour, 3.5 * pi / 6, 1e-12);
    EXPECT_NEAR(angles.minute, pi, 1e-12);
    EXPECT_EQ(angles.second, 0);
    // Hour 3 with 59 seconds must match hour 15 with none: hours fold by 12, and seconds move
    // neither the hour hand nor the minute hand.
    t.wSecond = 59;
    t.wHour = 3;
    EXPECT_NEAR(skinner::hand_angles(t).minute, pi, 1e-12);
    EXPECT_NEAR(skinner::hand_angles(t).hour, 3.5 * pi / 6, 1e-12);
}

TEST(HandPivot, TheMiddleOfTheInnerRectangleInThePicturesOwnPixels) {
    // Halves are truncated: (2+3)/2 = 2.5 gives 2 and (44+45)/2 = 44.5 gives 44, with a at the
    // origin.
    EXPECT_EQ(skinner::hand_pivot({{0, 0}, {2, 44}, {3, 45}, {5, 50}}), (skinner::Point{2, 44}));
    EXPECT_EQ(skinner::hand_pivot({{10, 20}, {11, 30}, {14, 33}, {16, 40}}), (skinner::Point{2, 11}));
}

}  // namespace
