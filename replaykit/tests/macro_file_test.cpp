/*
 * Tests the macro file format against bytes built here, independently of the writer. The layout is
 * a little-endian 32-bit byte length of the target, the UTF-16 target, as many zero bytes again,
 * an event count, then each event as 32-bit words led by its type. Type 1 is a tap (x, y, flags)
 * and type 0 is a pause. Round trips, the target length limit and damaged files, each of which
 * must read as nothing, are checked too.
 */
#include "replaykit/macro_file.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

// A file's bytes built field by field, independently of the writer.
Bytes file(std::u16string_view target, std::uint32_t count, const std::vector<std::uint32_t>& words) {
    Bytes out;
    put(out, std::uint32_t(target.size() * 2));
    for (char16_t c : target) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
    }
    out.resize(out.size() + target.size() * 2, 0);
    put(out, count);
    for (std::uint32_t w : words) put(out, w);
    return out;
}

TEST(MacroFileTest, RecordingIsStoredInTheFileLayout) {
    // Two taps with their pauses, as recorded with notes in front.
    const MacroRecording recording{u"\\Windows\\notes.exe",
                                   {TapEvent{40, 60, 3}, TapEvent{40, 60, 1}, DelayEvent{500}, TapEvent{120, 250, 3},
                                    DelayEvent{100}, TapEvent{120, 250, 1}}};
    const Bytes expected = file(u"\\Windows\\notes.exe", 6,
                                {1, 40, 60, 3, 1, 40, 60, 1, 0, 500, 1, 120, 250, 3, 0, 100, 1, 120, 250, 1});
    // The target has 18 characters. That gives 4 length bytes, 36 of text, 36 of padding, 4 of
    // count and 20 words of 4 bytes: 160 in all.
    ASSERT_EQ(expected.size(), 160u);
    EXPECT_EQ(WriteMacroFile(recording), expected);
    EXPECT_EQ(ReadMacroFile(expected), recording);
}

TEST(MacroFileTest, RecordingsComeBackWhole) {
    const std::vector<MacroRecording> cases = {
        {u"Today", {TapEvent{0, 0, 3}, TapEvent{0, 0, 1}}},
        {u"\\Program Files\\Notes\\notes.exe", {DelayEvent{0xFFFFFFFF}}},
        {u"", {}},
        {std::u16string(200, u'a'), {TapEvent{-5, 2147483647, 0xFFFFFFFF}}},
        {std::u16string(kMaxTargetChars, u'\u00e9'), {DelayEvent{25}, TapEvent{1, 2, 2}}},
    };
    for (const MacroRecording& recording : cases) {
        SCOPED_TRACE(recording.target.size());
        const auto bytes = WriteMacroFile(recording);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(ReadMacroFile(*bytes), recording);
    }
    // One character past kMaxTargetChars makes the writer refuse the recording.
    EXPECT_FALSE(WriteMacroFile({std::u16string(kMaxTargetChars + 1, u'a'), {}}));
}

TEST(MacroFileTest, DamagedFilesReadAsNothing) {
    // A pause of 10, then a tap at 5,6 with flags 3.
    const Bytes good = file(u"ab", 2, {0, 10, 1, 5, 6, 3});
    Bytes odd_length = good;
    // A byte length of 3 cannot hold whole UTF-16 characters.
    odd_length[0] = 3;
    Bytes long_target = file(std::u16string(kMaxTargetChars + 1, u'a'), 0, {});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // With target "ab" the length takes 4 bytes and the text and padding 4 each. So 4+6 stops
    // inside the padding and 4+8+2 inside the count. A length near the top of the 32-bit range
    // with nothing after it must fail too.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"length cut", {4, 0}},
        {"padding cut", Bytes(good.begin(), good.begin() + 4 + 6)},
        {"count cut", Bytes(good.begin(), good.begin() + 4 + 8 + 2)},
        {"event cut", Bytes(good.begin(), good.end() - 1)},
        {"type cut", file(u"ab", 1, {})},
        {"unknown type", file(u"ab", 1, {2, 0})},
        {"count past the bytes", file(u"ab", 0xFFFFFFFF, {0, 10})},
        {"odd length", odd_length},
        {"target too long", long_target},
        {"length near the top", Bytes{0xFE, 0xFF, 0xFF, 0xFF}},
    };
    ASSERT_TRUE(ReadMacroFile(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadMacroFile(c.bytes));
    }
    // Bytes after the last event are left alone.
    Bytes longer = good;
    longer.push_back(7);
    EXPECT_EQ(ReadMacroFile(longer), ReadMacroFile(good));
}

}  // namespace
