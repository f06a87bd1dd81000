#include <gtest/gtest.h>

#include "ce/text.h"

namespace {

TEST(Cp1252, MapsTheHighBytesAsTheCodePageDoes) {
    const struct {
        unsigned char byte;
        char16_t unit;
    } cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x85, u'\u2026'}, {0x8A, u'\u0160'},
        {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x92, u'\u2019'}, {0x99, u'\u2122'},
        {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(ce::from_cp1252(byte), std::u16string(1, c.unit)) << int(c.byte);
        EXPECT_EQ(ce::to_cp1252(std::u16string(1, c.unit)), byte) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::u16string wide = ce::from_cp1252(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(ce::to_cp1252(wide), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeTheReplacement) {
    // C1 controls that the code page maps elsewhere are not bytes of their own.
    EXPECT_EQ(ce::to_cp1252(u"a\u0416\u0080b"), "a??b");
    EXPECT_EQ(ce::to_cp1252(u"\u03A9", '_'), "_");
    // A surrogate pair is one character, an unpaired surrogate one more.
    EXPECT_EQ(ce::to_cp1252(u"x\U0001F600y\xD800"), "x?y?");
}

}  // namespace
