/*
 * Tests the octet stream helpers over MemoryStream: fixed-width little-endian integers,
 * length-prefixed UTF-16 strings, whole-file readers that tell UTF-16 from 8-bit text by the FF FE
 * mark, and crc32. Writes go to one MemoryStream and reads come from another built on its bytes,
 * so each test checks both the encoding and the round trip. A failed read leaves the stream not
 * good, records an error text and stops later reads.
 */
#include "utility/octet_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using liba::MemoryStream;
using Bytes = std::vector<std::uint8_t>;
namespace Stream = liba::Stream;

TEST(OctetStream, IntegersAreLittleEndianLowBytes) {
    MemoryStream out;
    // Each n from 0 to 4 writes the n low bytes, low first: 0 + 1 + 2 + 3 + 4 = 10 bytes in all.
    for (unsigned n = 0; n <= 4; ++n) Stream::write_integer(out, 0x12345678, n);
    EXPECT_EQ(out.bytes(), (Bytes{0x78, 0x78, 0x56, 0x78, 0x56, 0x34, 0x78, 0x56, 0x34, 0x12}));
    MemoryStream in(out.bytes());
    const std::uint32_t expected[] = {0, 0x78, 0x5678, 0x345678, 0x12345678};
    for (unsigned n = 0; n <= 4; ++n) EXPECT_EQ(Stream::read_integer(in, n), expected[n]);
    EXPECT_TRUE(in.good());
}

TEST(OctetStream, ReadFailuresAreRecordedAndStopTheStream) {
    MemoryStream in(Bytes{1, 2, 3});
    // More than four octets is refused before anything is read, so tell stays 0 and the next read
    // also returns 0.
    EXPECT_EQ(Stream::read_integer(in, 5), 0u);
    EXPECT_EQ(in.error_text(), std::vector<std::u16string>{u"Stream::read_integer - asked too much"});
    EXPECT_EQ(Stream::read_integer(in, 1), 0u);  // not good any more: nothing is read
    EXPECT_EQ(in.tell(), 0u);

    MemoryStream short_one(Bytes{1, 2, 3});
    // Four octets are allowed, but only three remain.
    EXPECT_EQ(Stream::read_integer(short_one, 4), 0u);
    EXPECT_EQ(short_one.error_text(), std::vector<std::u16string>{u"Stream::read_integer - can't read some octets"});
}

TEST(OctetStream, StringPrefixesGrowPast245Bytes) {
    struct Case {
        std::size_t units;
        Bytes prefix;
    };
    // A prefix holds the byte count, two per unit. 244 fits in one octet, 246 takes marker 246
    // plus one octet, and 400 (0x190) takes marker 247 plus two octets, low first.
    const Case cases[] = {
        {0, {0}},
        {122, {244}},
        {123, {246, 246}},
        {200, {247, 0x90, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        std::u16string text(c.units, u'\0');
        // Every third unit gets 0x400 added, so high bytes are nonzero and a swapped or dropped
        // byte shows up.
        for (std::size_t i = 0; i < c.units; ++i) text[i] = char16_t(0x41 + i % 26 + (i % 3 == 0 ? 0x400 : 0));
        MemoryStream out;
        Stream::write_string(out, text);
        ASSERT_EQ(out.bytes().size(), c.prefix.size() + c.units * 2);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), out.bytes().begin()));
        MemoryStream in(out.bytes());
        EXPECT_EQ(Stream::read_string(in), text);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(in.tell(), out.bytes().size());
    }
}

TEST(OctetStream, AStringLongerThanTheStreamGivesNothing) {
    const Bytes cases[] = {
        {10, 'a', 0},                   // 10 bytes announced, 2 left
        {249, 0xFF, 0xFF, 0xFF, 0x7F},  // 2 GiB announced
        {255},                          // 10-octet length
    };
    for (const Bytes& bytes : cases) {
        MemoryStream in(bytes);
        EXPECT_EQ(Stream::read_string(in), u"");
        EXPECT_FALSE(in.good());
    }
    // A payload shorter than its prefix fails inside read_integer, which is where the error text
    // comes from.
    MemoryStream in(Bytes{10, 'a', 0});
    Stream::read_string(in);
    EXPECT_EQ(in.error_text(), std::vector<std::u16string>{u"Stream::read_integer - can't read some octets"});
}

TEST(OctetStream, WholeFileReadersTellUtf16From8Bit) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::u16string wide;
        std::string narrow;
    };
    // Without the mark, bytes are read as 8-bit and widened, with 0x80 becoming the euro sign; the
    // narrow reader maps it back. An odd trailing byte of UTF-16 is dropped.
    const Case cases[] = {
        {"utf-16", {0xFF, 0xFE, 'h', 0, 0xE9, 0}, u"h\u00e9", "h\xe9"},
        {"8-bit", {'h', 0xE9}, u"h\u00e9", "h\xe9"},
        {"one byte", {0x80}, u"\u20ac", "\x80"},
        {"mark alone", {0xFF, 0xFE}, u"", ""},
        {"odd utf-16", {0xFF, 0xFE, 'h', 0, 'i'}, u"h", "h"},
        {"odd 8-bit", {'a', 'b', 'c'}, u"abc", "abc"},
        {"empty", {}, u"", ""},
        {"euro sign", {0xFF, 0xFE, 0xAC, 0x20}, u"\u20ac", "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream wide(c.bytes), narrow(c.bytes);
        EXPECT_EQ(liba::read_file_as_wide(wide, 1000), c.wide);
        EXPECT_EQ(liba::read_file_as_narrow(narrow, 1000), c.narrow);
    }
    MemoryStream limited(Bytes{0xFF, 0xFE, 'a', 0, 'b', 0});
    // The limit counts bytes, mark included, so 4 bytes give the mark and one unit.
    EXPECT_EQ(liba::read_file_as_wide(limited, 4), u"a");
    MemoryStream rest(Bytes{'x', 0xFF, 0xFE, 'a', 0});
    // Reading starts at the stream's current position, so the mark is found after the skipped
    // byte.
    rest.skip(1);
    EXPECT_EQ(liba::read_file_as_wide(rest, 1000), u"a");
}

TEST(OctetStream, Crc32) {
    // The well-known CRC-32 check value for the nine digits; no bytes give 0.
    EXPECT_EQ(liba::crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(liba::crc32(0, "", 0), 0u);
    std::string data(10000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 256);
    std::uint32_t in_parts = 0;
    // Each call takes the previous result as its start value. 30 chunks of 333 plus a last one of
    // 10 must match one call over all 10000 bytes.
    for (std::size_t at = 0; at < data.size(); at += 333)
        in_parts = liba::crc32(in_parts, data.data() + at, std::min<std::size_t>(333, data.size() - at));
    std::uint32_t bytewise = 0xFFFFFFFF;  // the definition, one bit at a time
    for (unsigned char c : data) {
        bytewise ^= c;
        // Reflected polynomial, an all-ones start and a final inversion, as below.
        for (int k = 0; k < 8; ++k) bytewise = (bytewise & 1) ? 0xEDB88320u ^ (bytewise >> 1) : bytewise >> 1;
    }
    EXPECT_EQ(in_parts, ~bytewise);
    EXPECT_EQ(liba::crc32(0, data.data(), data.size()), ~bytewise);
}

}  // namespace
