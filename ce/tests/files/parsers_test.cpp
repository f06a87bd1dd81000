// The readers of bytes from outside (attribute store, shortcut files) on damaged
// and arbitrary input.
#include <gtest/gtest.h>

#include <random>

#include "ce/text.h"
#include "files/attribute_store.h"
#include "files/shortcut.h"

namespace ce::files {
namespace {

TEST(AttributeStore, KeepsWhatItCanReadAndSkipsTheRest) {
    // Three entries, including a non-ASCII name and one with zero attributes, go through format
    // and back in full.
    MetaMap entries{{u"\\my documents\\a.txt", {0x3, 0x01dc000000000000}},
                    {u"\\caf\u00e9 \u0444", {0x1, 0}},
                    {u"\\windows", {0, 42}}};
    EXPECT_EQ(parse_attribute_store(format_attribute_store(entries)).size(), 3u);
    auto back = parse_attribute_store(format_attribute_store(entries));
    EXPECT_EQ(back[u"\\caf\u00e9 \u0444"].attributes, 0x1u);
    EXPECT_EQ(back[u"\\my documents\\a.txt"].created, 0x01dc000000000000u);

    // Of the five entry lines, only two parse. The bad hex, the missing time field, the empty path
    // and the blank line are all skipped.
    auto damaged = parse_attribute_store(
        "ce-attributes 1\r\n"
        "1 0 \\Good\\One\r\n"  // folded on the way in
        "zz 0 \\bad-hex\n"
        "1 \\no-time\n"
        "2 0 \n"
        "ffffffff 0 /x/../Masked\n"  // only the kept bits, path normalized
        "\n");
    EXPECT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[u"\\good\\one"].attributes, 1u);
    // All bits set come back masked to `0x127`, under the lower-cased, normalized key `\masked`.
    EXPECT_EQ(damaged[u"\\masked"].attributes, 0x127u);
}

TEST(OutsideBytes, ArbitraryInputNeverBreaksTheReaders) {
    // A fixed seed makes every run see the same inputs.
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789abcdef #\\/\r\n\0\xff.*";
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(rng() % 64, '\0');
        // Odd rounds use arbitrary bytes; even rounds draw from the alphabet.
        for (char& c : bytes) c = (i % 2) ? char(rng()) : alphabet[rng() % alphabet.size()];
        // Every third input starts with the header line, so the parser goes on past it.
        if (i % 3 == 0) bytes = "ce-attributes 1\n" + bytes;
        for (const auto& [key, meta] : parse_attribute_store(bytes)) {
            // Each kept key begins with a backslash and has only masked attribute bits.
            EXPECT_EQ(key.front(), u'\\');
            EXPECT_EQ(meta.attributes & ~0x127u, 0u);
        }
        if (auto target = parse_shortcut(bytes)) {
            // A parsed shortcut target is never longer than its input.
            EXPECT_LE(target->size(), bytes.size());
        }
    }
}

}  // namespace
}  // namespace ce::files
