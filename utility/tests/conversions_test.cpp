#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "utility/conversions.h"
#include "utility/octet_stream.h"

namespace {

// Runs a reader over `text` and gives the offset where it stopped, -1 for null.
template <class Reader>
long stop(std::string_view text, Reader reader) {
    const char* p = reader(text.data(), text.data() + text.size());
    return p ? long(p - text.data()) : -1;
}
template <class Reader>
long stop(std::u16string_view text, Reader reader) {
    const char16_t* p = reader(text.data(), text.data() + text.size());
    return p ? long(p - text.data()) : -1;
}

TEST(Conversions, ParseIntConsumesOneCharacterAfterTheDigits) {
    const struct {
        std::string_view text;
        long stop;
        std::int32_t value;
    } cases[] = {
        {"12,5", 3, 12},       {"-", -1, 0},  {"  7", 3, 7}, {"+42 x", 4, 42}, {"-2147483648", 11, INT32_MIN},
        {"4294967297", 10, 1},  // wraps modulo 2^32
        {"", -1, 0},           {"x1", -1, 0},
    };
    for (const auto& c : cases) {
        std::int32_t v = 0, w = 0;
        EXPECT_EQ(stop(c.text, [&](auto f, auto l) { return liba::parse_int(f, l, v); }), c.stop) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        // The wide reader follows the same rules.
        const std::u16string wide = liba::widen(c.text);
        EXPECT_EQ(stop(std::u16string_view(wide), [&](auto f, auto l) { return liba::parse_int(f, l, w); }), c.stop);
        EXPECT_EQ(w, c.value) << c.text;
    }
    std::int64_t big = 0;
    EXPECT_EQ(stop("-9223372036854775808", [&](auto f, auto l) { return liba::parse_int64(f, l, big); }), 20);
    EXPECT_EQ(big, INT64_MIN);
}

TEST(Conversions, ParseDoubleStopsAfterTheNumber) {
    const struct {
        std::string_view text;
        long stop;
        double value;
    } cases[] = {
        {" -1.5", 5, -1.5},
        {"2e3x", 3, 2000},
        {"2e", 1, 2},
        {"2e+", 1, 2},
        {"1.25E-2,", 7, 0.0125},
        {".5", 2, 0.5},
        {"1.", 2, 1},
        {"-", -1, 0},
        {".e1", -1, 0},
        {"1.1", 3, 1.1},
        {"1e99999999", 10, HUGE_VAL},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(stop(c.text, [&](auto f, auto l) { return liba::parse_double(f, l, v); }), c.stop) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Conversions, WordsAndLines) {
    std::string word;
    EXPECT_EQ(stop("ab cd", [&](auto f, auto l) { return liba::read_word(f, l, word); }), 2);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(stop(" ab", [&](auto f, auto l) { return liba::read_word(f, l, word); }), -1);
    EXPECT_EQ(word, "");
    std::u16string wide_word;
    EXPECT_EQ(stop("caf\xE9 au", [&](auto f, auto l) { return liba::read_word(f, l, wide_word); }), 4);
    EXPECT_EQ(wide_word, u"café");

    const struct {
        std::string_view text;
        long stop;
        const char* line;
    } lines[] = {
        {"a\r\nb", 3, "a"}, {"a\n\rb", 3, "a"}, {"a\n\nb", 2, "a"}, {"a\rb", 2, "a"},
        {"abc", 3, "abc"},  {"\nx", 1, ""},     {"", -1, ""},
    };
    for (const auto& c : lines) {
        std::string line = "old";
        EXPECT_EQ(stop(c.text, [&](auto f, auto l) { return liba::read_line(f, l, line); }), c.stop) << c.text;
        EXPECT_EQ(line, c.line);
    }
    EXPECT_EQ(liba::widen(""), u"");
    EXPECT_EQ(liba::skip_space(u" \t", u" \t" + 2) - u" \t", 2);
}

TEST(Conversions, WritersAndPoints) {
    std::u16string w = u"x=";
    liba::append(liba::append(liba::append(w, -5), u" "), 1.5);
    liba::append(liba::append(w, static_cast<const char*>(nullptr)), "\xE9");
    EXPECT_EQ(w, u"x=-5 1.500000é");
    std::string s;
    liba::append(liba::append(s, 123456789012L), u"€");
    EXPECT_EQ(s, "123456789012\x80");

    const liba::Point a{3, -4}, b{-1, 9};
    EXPECT_EQ(liba::min_point(a, b), (liba::Point{-1, -4}));
    EXPECT_EQ(liba::max_point(a, b), (liba::Point{3, 9}));
    EXPECT_EQ(liba::to_text(a), "3 -4");
    liba::Point back;
    const std::u16string text = liba::to_wide_text(b);
    ASSERT_TRUE(liba::read_point(text.data(), text.data() + text.size(), back));
    EXPECT_EQ(back, b);
    EXPECT_FALSE(liba::read_point(u"5", u"5" + 1, back));
    EXPECT_EQ(back, b);

    // Stored as two's complement, so a negative number comes back negative.
    liba::MemoryStream stream;
    liba::write_point(stream, a);
    EXPECT_EQ(stream.bytes(), (std::vector<std::uint8_t>{3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}));
    stream.seek(0);
    ASSERT_TRUE(liba::read_point(stream, back));
    EXPECT_EQ(back, a);
    EXPECT_FALSE(liba::read_point(stream, back));  // nothing left
    EXPECT_EQ(back, a);
}

}  // namespace
