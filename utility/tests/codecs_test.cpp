#include <gtest/gtest.h>

#include "utility/codecs.h"

namespace {

liba::Bytes bytes(std::string_view s) { return liba::Bytes(s.begin(), s.end()); }
std::string text(const liba::Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(Base64, RoundTripsTheStandardVectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB", "-w=="},
        {"\xFB\xFF\xBF", "-_-_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(liba::base64_encode(bytes(c.plain)), c.encoded);
        liba::Bytes out;
        ASSERT_TRUE(liba::base64_decode(c.encoded, out)) << c.encoded;
        EXPECT_EQ(text(out), c.plain);
        EXPECT_EQ(liba::base64_decoded_size(c.encoded), long(std::string_view(c.plain).size()));
    }
}

TEST(Base64, RefusesMalformedText) {
    for (const char* bad : {"Zm9vY", "Zg=a", "Z===", "====", "Zg==Zm9v", "Zm+v", "Zm/v", "Zm9v\n", "Zm 9"}) {
        liba::Bytes out;
        EXPECT_FALSE(liba::base64_decode(bad, out)) << bad;
    }
    EXPECT_EQ(liba::base64_decoded_size("Zm9vY"), -1);
}

TEST(Md5, MatchesTheReferenceVectors) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        liba::Md5 whole;
        whole.update(c.input.data(), c.input.size());
        EXPECT_EQ(whole.hex_digest(), c.digest) << c.input;
        // Fed one byte at a time, across block edges, the digest is the same.
        liba::Md5 pieces;
        for (char ch : c.input) pieces.update(&ch, 1);
        EXPECT_EQ(pieces.hex_digest(), c.digest) << c.input;
    }
    liba::Md5 done;
    done.update("abc", 3);
    const std::string first = done.hex_digest();
    done.update("more", 4);  // ignored once finished
    EXPECT_EQ(done.hex_digest(), first);
}

TEST(Md5, ExpandsToAnyLength) {
    const liba::Bytes seed = bytes("seed");
    const liba::Bytes longest = liba::md5_expand(seed, 40);
    ASSERT_EQ(longest.size(), 40u);
    for (std::size_t n : {0, 16, 17}) {
        const liba::Bytes e = liba::md5_expand(seed, n);
        EXPECT_EQ(e, liba::Bytes(longest.begin(), longest.begin() + n)) << n;
    }
    liba::Md5 second;  // block 1 is MD5(seed + 01 00 00 00)
    second.update("seed\x01\0\0\0", 8);
    EXPECT_TRUE(std::equal(longest.begin() + 16, longest.begin() + 32, second.digest()));
}

TEST(Utf8, EncodesAndDecodes) {
    EXPECT_EQ(liba::utf8_encode(u"aé€"), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(liba::utf8_encode(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(liba::utf8_encode(std::u16string(1, char16_t(0xD800)) + u"x"), "\xED\xA0\x80x");  // a lone surrogate
    const struct {
        std::string_view in;
        std::u16string out;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", u"aé€"},
        {"ab\xFF"
         "cd",
         u"ab"},                                // a bad lead stops the text
        {"a\xC3", u"a"},                        // cut short
        {"a\xC3(", u"a"},                       // a bad continuation
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},  // a pair
        {"x\xF4\x90\x80\x80y", u"x"},           // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", u""},          // five bytes decode, but beyond range
    };
    for (const auto& c : cases) EXPECT_EQ(liba::utf8_to_wide(c.in), c.out) << c.in;
    EXPECT_EQ(liba::utf8_decode("\xFC\x84\x80\x80\x80\x80").code, 0x4000000u);
    EXPECT_EQ(liba::utf8_decode("\xFC\x84\x80\x80\x80\x80").length, 6);
    EXPECT_EQ(liba::utf8_decode("").length, -1);
    EXPECT_EQ(liba::utf8_decode("\x80").length, -1);
}

TEST(BaseN, ConvertsOverAnyAlphabet) {
    const struct {
        std::string_view in;
        std::string_view alphabet;
        std::string_view out;
    } cases[] = {
        {"\xA5", "01x", "10100101"},  // 3 letters: only the first 2 are used
        {"\xA5\x0F", "0123456789abcdef", "a50f"},
        {"\xFF", "01234567", "776"},  // 3 bits a letter, the last group filled with zeros
        {"", "01", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(liba::to_base_n(bytes(c.in), c.alphabet), c.out);
        liba::Bytes back;
        ASSERT_TRUE(liba::from_base_n(c.out, c.alphabet, back));
        EXPECT_EQ(text(back), c.in);
    }
    liba::Bytes out;
    EXPECT_FALSE(liba::from_base_n("01x", "01x", out));  // 'x' lies past the 2 letters used
    EXPECT_FALSE(liba::from_base_n("0z", "01", out));
    EXPECT_EQ(liba::translate_chars("abcab", "ab", "bc"),
              "cccc"
              "c");
}

}  // namespace
