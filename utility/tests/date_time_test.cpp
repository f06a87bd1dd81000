#include <gtest/gtest.h>

#include <climits>

#include "ce/locale.h"
#include "ce/text.h"
#include "testing/device_fixture.h"
#include "utility/date_time.h"
#include "utility/octet_stream.h"

namespace {

liba::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    liba::DateTime t;
    EXPECT_TRUE(t.set_date(y, mo, d));
    EXPECT_TRUE(t.set_time(h, mi, s));
    return t;
}
std::uint64_t value(const ce::FILETIME& ft) { return std::uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }
std::string fields(const liba::DateTime& t) { return t.spaced_text(); }

TEST(DateTime, WritesItsTexts) {
    const liba::DateTime t = at(2004, 3, 7, 9, 5, 1);
    EXPECT_EQ(t.display_text(), u"2004-03-07 09:05:01");
    EXPECT_EQ(t.spaced_text(), "2004 03 07 09 05 01");
    EXPECT_EQ(t.compact_date(), u"20040307");
    EXPECT_EQ(t.compact_minutes(), u"20040307T0905");
    EXPECT_EQ(t.compact_seconds(), u"20040307T090501");
    EXPECT_EQ(liba::DateTime().display_text(), u"0-00-00 00:00:00");
    EXPECT_EQ(t.calendar().wDayOfWeek, 0);  // a Sunday
}

TEST(DateTime, ReadsTheCompactForm) {
    const struct {
        const char* text;
        const char* want;  // spaced; all zeros for the zero value
    } cases[] = {
        {"20040307", "2004 03 07 00 00 00"},        {"20040307T0905", "2004 03 07 09 05 00"},
        {"20040307T090501", "2004 03 07 09 05 01"}, {"2004037", "0 00 00 00 00 00"},  // a 7-character date
        {"20040307T09051", "0 00 00 00 00 00"},                                       // a 5-character time
        {"20040307T", "2004 03 07 00 00 00"},                                         // an empty time part
        {"20041307", "0 00 00 00 00 00"},                                             // no 13th month
        {"20040230", "0 00 00 00 00 00"},           {"20040307T2460", "0 00 00 00 00 00"},
        {"2004-3-7", "0 00 00 00 00 00"},           {"+2040307", "0 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fields(liba::DateTime::from_compact(std::string_view(c.text))), c.want) << c.text;
        EXPECT_EQ(fields(liba::DateTime::from_compact(ce::from_utf8(c.text))), c.want) << c.text;
    }
}

TEST(DateTime, ReadsTheSpacedForm) {
    liba::DateTime t = at(2001, 1, 1);
    EXPECT_TRUE(t.read_spaced(std::string_view("2004 03 07 09 05 01")));
    EXPECT_EQ(t, at(2004, 3, 7, 9, 5, 1));
    EXPECT_TRUE(t.read_spaced(std::u16string_view(u"  2005\t+1 2 3 4 5")));
    EXPECT_EQ(fields(t), "2005 01 02 03 04 05");
    for (const char* bad : {"2005 1 2 3 4", "2005 13 2 3 4 5", "2005 1 2 3 4 -5", ""}) {
        EXPECT_FALSE(t.read_spaced(std::string_view(bad))) << bad;
        EXPECT_EQ(fields(t), "2005 01 02 03 04 05") << bad;
    }
    EXPECT_EQ(t.error(), ce::ERROR_INVALID_PARAMETER);
}

TEST(DateTime, Arithmetic) {
    const struct {
        liba::DateTime start;
        int months;
        const char* want;
    } cases[] = {
        {at(2004, 1, 31), 1, "2004 02 29 00 00 00"},   {at(2004, 1, 15), -1, "2003 12 15 00 00 00"},
        {at(2004, 1, 15), -13, "2002 12 15 00 00 00"}, {at(2004, 3, 31), -1, "2004 02 29 00 00 00"},
        {at(2004, 12, 10), 1, "2005 01 10 00 00 00"},  {at(2004, 2, 29), 12, "2005 02 28 00 00 00"},
    };
    for (const auto& c : cases) {
        liba::DateTime t = c.start;
        EXPECT_TRUE(t.add_months(c.months));
        EXPECT_EQ(fields(t), c.want) << fields(c.start) << " + " << c.months;
    }
    liba::DateTime leap = at(2004, 1, 31);
    leap.add_months(1);
    // 2004-02-29 00:00 is 12 722 486 400 seconds after 1601-01-01.
    EXPECT_EQ(value(leap.file_time()), 12722486400ull * 10000000);
    EXPECT_EQ(leap.calendar().wDayOfWeek, 0);

    liba::DateTime y = at(2000, 2, 29, 23, 59, 59);
    EXPECT_TRUE(y.add_years(1));
    EXPECT_EQ(fields(y), "2001 02 28 23 59 59");
    EXPECT_TRUE(y.add_seconds(1));
    EXPECT_EQ(fields(y), "2001 03 01 00 00 00");
    EXPECT_EQ(y.calendar().wDayOfWeek, 4);  // the calendar follows the file time
    EXPECT_TRUE(y.add_days(-366));
    EXPECT_TRUE(y.add_hours(-1));
    EXPECT_TRUE(y.add_minutes(90));
    EXPECT_EQ(fields(y), "2000 02 29 00 30 00");
    EXPECT_LT(at(2000, 1, 1), y);
    EXPECT_GT(y, at(2000, 1, 1));
    EXPECT_NE(y, at(2000, 1, 1));

    // Changes that leave the calendar keep the value and record the error.
    liba::DateTime edge = at(1601, 1, 1);
    EXPECT_FALSE(edge.add_days(-1));
    EXPECT_FALSE(edge.add_months(-1));
    EXPECT_FALSE(edge.add_years(40000));
    EXPECT_FALSE(edge.add_seconds(LLONG_MIN));
    EXPECT_FALSE(edge.set_date(2003, 2, 29));
    EXPECT_FALSE(edge.set_time(12, 60, 0));
    EXPECT_EQ(fields(edge), "1601 01 01 00 00 00");
    EXPECT_EQ(edge.error(), ce::ERROR_INVALID_PARAMETER);
    const ce::FILETIME ft = y.file_time();
    EXPECT_EQ(liba::DateTime::from_file_time(ft), y);
}

TEST(DateTime, StreamRoundTripKeepsTheFileTime) {
    liba::DateTime t = liba::DateTime::from_file_time({0x12345679u, 0x01D2ABCDu});  // not whole milliseconds
    liba::MemoryStream stream;
    t.write(stream);
    EXPECT_EQ(stream.bytes(), (std::vector<std::uint8_t>{0xCD, 0xAB, 0xD2, 0x01, 0x79, 0x56, 0x34, 0x12}));
    stream.seek(0);
    liba::DateTime back;
    ASSERT_TRUE(back.read(stream));
    EXPECT_EQ(value(back.file_time()), value(t.file_time()));
    EXPECT_EQ(back.display_text(), t.display_text());
    liba::MemoryStream short_stream(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_FALSE(back.read(short_stream));
    EXPECT_EQ(value(back.file_time()), value(t.file_time()));
}

using DateTimeOnDevice = kltest::DeviceTest;

TEST_F(DateTimeOnDevice, PlatformTextsAreTheLocaleFormatters) {
    run([] {
        const liba::DateTime t = at(2026, 3, 7, 13, 30, 1);
        char16_t date[32], time[32];
        ce::get_date_format(ce::LOCALE_USER_DEFAULT, ce::DATE_SHORTDATE, &t.calendar(), nullptr, date, 32);
        ce::get_time_format(ce::LOCALE_USER_DEFAULT, ce::TIME_NOSECONDS, &t.calendar(), nullptr, time, 32);
        EXPECT_EQ(t.platform_date_text(), date);
        EXPECT_EQ(t.platform_time_text(), time);
        EXPECT_EQ(t.platform_date_text(), u"3/7/26");
        EXPECT_EQ(t.platform_time_text(), u"1:30 PM");
        // The virtual clock starts at 2027-01-01 00:00 UTC.
        EXPECT_EQ(liba::DateTime::now_local().display_text(), u"2027-01-01 00:00:00");
    });
}

}  // namespace
