/*
 * Checks the text library's case mapping and character classes against fixed tables. Pairs
 * spanning Latin, Greek, Cyrillic, Armenian and fullwidth forms must map both ways, and caseless
 * units must stay put. Strings map unit by unit, and case-blind comparison orders strings by their
 * units folded to lower case.
 */
#include <gtest/gtest.h>

#include "ce/text.h"

namespace {

TEST(CaseMapping, MapsEachScriptFromTheFixedTable) {
    const struct {
        char16_t lower;
        char16_t upper;
    } pairs[] = {
        {u'a', u'A'},           {u'z', u'Z'},           {u'\u00E0', u'\u00C0'},  // à
        {u'\u00FE', u'\u00DE'},                                                  // þ
        {u'\u00FF', u'\u0178'},  // ÿ, whose capital lies outside Latin-1
        {u'\u0101', u'\u0100'}, {u'\u0142', u'\u0141'}, {u'\u017E', u'\u017D'},  // Latin Extended-A
        {u'\u0161', u'\u0160'}, {u'\u0153', u'\u0152'}, {u'\u03B1', u'\u0391'},
        {u'\u03C9', u'\u03A9'}, {u'\u03AC', u'\u0386'},                          // Greek
        {u'\u0430', u'\u0410'}, {u'\u044F', u'\u042F'}, {u'\u0451', u'\u0401'},  // Cyrillic
        {u'\u0463', u'\u0462'}, {u'\u0561', u'\u0531'},                          // Yat, Armenian
        {u'\u1E01', u'\u1E00'}, {u'\uFF41', u'\uFF21'},                          // Latin Ext. Additional, fullwidth
    };
    // Each pair is checked in both directions, for no change on the side already mapped, and
    // against the case predicates.
    for (const auto& p : pairs) {
        EXPECT_EQ(ce::to_upper(p.lower), p.upper) << int(p.lower);
        EXPECT_EQ(ce::to_lower(p.upper), p.lower) << int(p.upper);
        EXPECT_EQ(ce::to_upper(p.upper), p.upper) << int(p.upper);
        EXPECT_EQ(ce::to_lower(p.lower), p.lower) << int(p.lower);
        EXPECT_TRUE(ce::is_lower(p.lower) && ce::is_upper(p.upper)) << int(p.lower);
    }
}

TEST(CaseMapping, LeavesCaselessCharactersAlone) {
    // The list includes a lone surrogate and U+FFFF, which must pass through unchanged.
    for (char16_t c : {u'1', u'_', u'\u00DF' /* ß */, u'\u00B5' /* µ */, u'\u00D7', u'\u00F7', u'\u4E2D',
                       u'\u10D0' /* Georgian */, u'\xD800', u'\uFFFF'}) {
        EXPECT_EQ(ce::to_upper(c), c) << int(c);
        EXPECT_EQ(ce::to_lower(c), c) << int(c);
    }
}

TEST(CaseMapping, StringsMapEveryUnit) {
    // ß has no one-unit capital here, so it stays and the string keeps its length, while ÿ becomes
    // Ÿ.
    EXPECT_EQ(ce::to_upper(u"Stra\u00DFe \u00FFes \u0436"), u"STRA\u00DFE \u0178ES \u0416");
    EXPECT_EQ(ce::to_lower(u"\\WINDOWS\\\u0394x.EXE"), u"\\windows\\\u03B4x.exe");
}

// Results are compared by sign only. Folding goes to lower case, which is why '_' (0x5F) sorts
// before 'A' (folded to 0x61); folded to upper case it would sort after 'A' (0x41). 'Z' folds to
// 0x7A, which is below à at 0xE0.
TEST(CaseBlindCompare, OrdersByFoldedUnits) {
    const struct {
        std::u16string_view a, b;
        int sign;
    } cases[] = {
        {u"", u"", 0},
        {u"Calendar", u"cALENDAR", 0},
        {u"\u00C9t\u00C9", u"\u00E9t\u00E9", 0},
        {u"\u0416\u0418\u0417\u041D\u042C", u"\u0436\u0438\u0437\u043D\u044C", 0},
        {u"abc", u"ABD", -1},
        {u"ab", u"AB c", -1},  // a prefix sorts first
        {u"B", u"a", 1},
        {u"_", u"A", -1},  // folded to lower case: '_' < 'a'
        {u"Z", u"\u00E0", -1},
    };
    for (const auto& c : cases) {
        int r = ce::compare_no_case(c.a, c.b);
        // The comparison is also run reversed to check the sign flips, and equal_no_case must
        // agree with a zero result.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::string(c.a.begin(), c.a.end());
        int back = ce::compare_no_case(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
        EXPECT_EQ(ce::equal_no_case(c.a, c.b), c.sign == 0);
    }
}

// Digits are ASCII only, so superscript two and an Arabic-Indic digit fall in no class. ß is lower
// without an upper partner, a CJK ideograph is alphabetic with no case, and no-break and
// ideographic spaces count as space. is_alnum must equal alpha or digit.
TEST(CharacterClasses, AnswerFromTheFixedTable) {
    const struct {
        char16_t c;
        bool upper, lower, alpha, digit, xdigit, space, punct;
    } cases[] = {
        {u'A', 1, 0, 1, 0, 1, 0, 0},      {u'g', 0, 1, 1, 0, 0, 0, 0},      {u'7', 0, 0, 0, 1, 1, 0, 0},
        {u' ', 0, 0, 0, 0, 0, 1, 0},      {u'\t', 0, 0, 0, 0, 0, 1, 0},     {u'\r', 0, 0, 0, 0, 0, 1, 0},
        {u'$', 0, 0, 0, 0, 0, 0, 1},      {u'~', 0, 0, 0, 0, 0, 0, 1},      {u'\0', 0, 0, 0, 0, 0, 0, 0},
        {u'\u00A0', 0, 0, 0, 0, 0, 1, 0}, {u'\u00DF', 0, 1, 1, 0, 0, 0, 0}, {u'\u00D7', 0, 0, 0, 0, 0, 0, 1},
        {u'\u00B2', 0, 0, 0, 0, 0, 0, 0}, {u'\u0661', 0, 0, 0, 0, 0, 0, 0},  // digits only '0'-'9'
        {u'\u0416', 1, 0, 1, 0, 0, 0, 0}, {u'\u03C9', 0, 1, 1, 0, 0, 0, 0}, {u'\u4E2D', 0, 0, 1, 0, 0, 0, 0},
        {u'\u2014', 0, 0, 0, 0, 0, 0, 1}, {u'\u3000', 0, 0, 0, 0, 0, 1, 0}, {u'\xDC00', 0, 0, 0, 0, 0, 0, 0},
        {u'\uFFFF', 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ce::is_upper(c.c), c.upper) << int(c.c);
        EXPECT_EQ(ce::is_lower(c.c), c.lower) << int(c.c);
        EXPECT_EQ(ce::is_alpha(c.c), c.alpha) << int(c.c);
        EXPECT_EQ(ce::is_digit(c.c), c.digit) << int(c.c);
        EXPECT_EQ(ce::is_xdigit(c.c), c.xdigit) << int(c.c);
        EXPECT_EQ(ce::is_space(c.c), c.space) << int(c.c);
        EXPECT_EQ(ce::is_punct(c.c), c.punct) << int(c.c);
        EXPECT_EQ(ce::is_alnum(c.c), c.alpha || c.digit) << int(c.c);
    }
}

}  // namespace
