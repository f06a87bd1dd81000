/*
 * Tests conversion between UTF-8 and UTF-16. Well-formed text must round-trip unchanged, and an
 * unpaired surrogate in UTF-16 must encode as U+FFFD. Ill-formed UTF-8 must decode with one U+FFFD
 * per maximal ill-formed piece.
 */
#include <gtest/gtest.h>

#include "ce/text.h"

namespace {

// One named case; each table below uses it in one or both directions.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts both ways unchanged.
TEST(Utf8, RoundTripsWellFormedText) {
    // The cases cover the boundaries around the surrogate range and at U+FFFF and U+10FFFF, plus
    // an embedded nul that must not end either string.
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "Keyloom 1.0", u"Keyloom 1.0"},
        {"latin1", "caf\xC3\xA9", u"caf\u00E9"},
        {"two and three bytes", "\xD0\x96\xE2\x82\xAC", u"\u0416\u20AC"},
        {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"after surrogates", "\xEE\x80\x80", u"\uE000"},
        {"bmp end", "\xEF\xBF\xBF", u"\uFFFF"},
        {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ce::from_utf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(ce::to_utf8(c.utf16), c.utf8) << c.name;
    }
}

// EF BF BD is U+FFFD in UTF-8. A high surrogate followed by anything other than a low surrogate
// counts as unpaired.
TEST(Utf8, UnpairedSurrogatesBecomeReplacement) {
    const Utf8Case cases[] = {
        {"lone high at end", "a\xEF\xBF\xBD", u"a\xD800"},
        {"lone low",
         "\xEF\xBF\xBD"
         "b",
         u"\xDC00"
         "b"},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},
        {"high then letter",
         "\xEF\xBF\xBD"
         "x",
         u"\xD83D"
         "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(ce::to_utf8(c.utf16), c.utf8) << c.name;
}

// Each maximal ill-formed piece becomes one U+FFFD and the byte that broke a
// sequence starts the next one, so nothing valid after an error is lost.
TEST(Utf8, InvalidInputBecomesReplacement) {
    // For example, in E0 80 AF the byte 80 cannot follow E0, so E0 alone becomes one U+FFFD and 80
    // and AF one each. In E2 C3 A9, E2 becomes one U+FFFD and C3 A9 then decodes to é.
    const Utf8Case cases[] = {
        {"lone continuation",
         "a\x80"
         "b",
         u"a\uFFFD"
         "b"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "ok\xE2\x82", u"ok\uFFFD"},
        {"truncated four", "\xF0\x9F\x98", u"\uFFFD"},
        {"interrupted by ascii",
         "\xE2\x82"
         "A",
         u"\uFFFD"
         "A"},
        {"interrupted by lead", "\xE2\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(ce::from_utf8(c.utf8), c.utf16) << c.name;
}

}  // namespace
