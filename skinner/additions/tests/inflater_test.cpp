/*
 * Tests the inflater in two ways. First, data deflated by zlib at several levels and strategies
 * must come back unchanged. Second, small streams built bit by bit, valid or broken, must be
 * accepted or rejected just as pngtest::zlib_inflate does, with the same output when both accept.
 * BitWriter packs the bits. canonical turns code lengths into Huffman codes, which Dynamic uses to
 * write a dynamic block's header and tables, while fixed_literal and fixed_block write fixed-code
 * blocks. Each test ends by requiring live_huffman_nodes() to report zero.
 */
#include "skinner/additions/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "png_samples.h"
#include "testing/device_fixture.h"

namespace {

using pngtest::Bytes;
using Inflater = kltest::DeviceTest;

// A sink that appends every chunk it receives to out and reports failure once out grows past
// limit.
struct Collect final : skinner::additions::InflateSink {
    Bytes out;
    std::size_t limit = SIZE_MAX;
    bool consume(const std::uint8_t* bytes, std::size_t count) override {
        out.insert(out.end(), bytes, bytes + count);
        // The chunk that crosses the limit is still appended before false is returned, so out can
        // end longer than limit.
        return out.size() <= limit;
    }
};

// Returns the full output only when inflate reports success; partial output from a failed run is
// dropped.
std::optional<Bytes> own(const Bytes& stream) {
    Collect sink;
    if (!skinner::additions::inflate(stream, sink)) return std::nullopt;
    return sink.out;
}

// Compresses all of data in one deflate call with Z_FINISH, then trims the buffer to the bytes
// actually produced.
Bytes compress(const Bytes& data, int level, int strategy) {
    z_stream s{};
    // Window bits 15 asks zlib for a zlib-wrapped stream with a 32 KiB window; memory level 8 is
    // zlib's default.
    deflateInit2(&s, level, Z_DEFLATED, 15, 8, strategy);
    // deflateBound gives enough room for the whole output, which is why a single Z_FINISH call can
    // finish the stream.
    Bytes out(deflateBound(&s, uLong(data.size())));
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes text_like(std::size_t n) {
    static const char* words[] = {"button ", "mapping ", "the ", "press ", "of ", "a ", "key\n", "skin ", "picture "};
    std::string s;
    // A fixed-seed linear congruential generator picks words, so every call yields the same
    // repetitive text. The loop overshoots n by at most one word, which the next line trims.
    for (std::uint32_t r = 7; s.size() < n; r = r * 1103515245u + 12345u) s += words[(r >> 16) % 9];
    return Bytes(s.begin(), s.begin() + std::ptrdiff_t(n));
}

// Bits first-lowest, as a deflate stream packs them; codes go most significant bit first.
struct BitWriter {
    // Starts with a two-byte zlib header that passes the check: 0x7801 is 30721, which is 31 ×
    // 991.
    Bytes bytes{0x78, 0x01};
    // used == 8 marks the last header byte as full, so the first put starts a new byte.
    int used = 8;
    void put(std::uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            // For example, fixed_block's put(1,1) then put(1,2) sets bits 0 and 1 of a new byte,
            // giving 0x03. A following 7-bit all-zero end-of-block code fills the rest of that
            // byte and spills into the next, giving 0x03 0x00.
            bytes.back() |= std::uint8_t((value >> i & 1) << used++);
        }
    }
    void code(std::uint32_t code, int len) {
        for (int i = len - 1; i >= 0; --i) put(code >> i & 1, 1);
    }
};

// Assigns canonical Huffman codes: shorter lengths get smaller codes, and within one length,
// symbols take consecutive codes in symbol order. Lengths must be at most 15.
std::vector<std::uint32_t> canonical(const std::vector<std::uint8_t>& lengths) {
    int per_length[16] = {};
    for (auto l : lengths) ++per_length[l];
    // Unused symbols (length 0) must not push the first code of later lengths forward.
    per_length[0] = 0;
    std::uint32_t next[16] = {}, code = 0;
    // The first code of each length is (previous first code + count of the previous length)
    // doubled. For Dynamic's code-length code, 13 symbols have length 4 and 6 have length 5, so
    // next[4] = 0 and next[5] = 13 << 1 = 26. Symbols 0–12 get 0–12 in four bits and symbols 13–18
    // get 26–31 in five.
    for (int len = 1; len < 16; ++len) next[len] = code = (code + std::uint32_t(per_length[len - 1])) << 1;
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i]) codes[i] = next[lengths[i]]++;
    return codes;
}

// A block of dynamic codes: the given lengths, sent one by one through a code-length
// code of 13 four-bit and 6 five-bit codes (the first `code_count` of them sent).
struct Dynamic {
    std::vector<std::uint8_t> cl = std::vector<std::uint8_t>(19, 0);
    std::vector<std::uint32_t> clc;
    std::vector<std::uint8_t> lit, dist;
    std::vector<std::uint32_t> litc, distc;

    Dynamic(BitWriter& w, std::vector<std::uint8_t> literal_lengths, std::vector<std::uint8_t> distance_lengths,
            int hlit = 0, int hdist = 0, int code_count = 19)
        : lit(std::move(literal_lengths)), dist(std::move(distance_lengths)) {
        // With all 19 codes, 13/16 + 6/32 exactly fills the code space. A smaller code_count
        // leaves the remaining symbols at length 0 and the code incomplete.
        for (int i = 0; i < code_count; ++i) cl[std::size_t(i)] = i < 13 ? 4 : 5;
        clc = canonical(cl);
        litc = canonical(lit);
        distc = canonical(dist);
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        // Writes BFINAL = 1 and BTYPE = 2 (dynamic codes).
        w.put(1, 1);
        w.put(2, 2);
        // A nonzero hlit or hdist overrides the count written, so the header can claim counts lit
        // and dist don't match. For example, 287 is sent as 30.
        w.put(std::uint32_t((hlit ? hlit : int(lit.size())) - 257), 5);
        w.put(std::uint32_t((hdist ? hdist : int(dist.size())) - 1), 5);
        // HCLEN of 15 means all 4 + 15 = 19 code-length lengths follow, each in three bits in the
        // order above.
        w.put(15, 4);
        for (int s : order) w.put(cl[std::size_t(s)], 3);
    }
    void length_code(BitWriter& w, int s) { w.code(clc[std::size_t(s)], cl[std::size_t(s)]); }
    // Sends each length as its own code-length symbol and never uses the repeat symbols 16–18.
    // Tests that need repeats write the symbols by hand.
    void lengths(BitWriter& w) {
        for (auto l : lit) length_code(w, l);
        for (auto l : dist) length_code(w, l);
    }
    void literal(BitWriter& w, int s) { w.code(litc[std::size_t(s)], lit[std::size_t(s)]); }
    void distance(BitWriter& w, int s) { w.code(distc[std::size_t(s)], dist[std::size_t(s)]); }
};

// Makes n zero lengths, then sets each listed symbol to its length. Later pairs overwrite earlier
// ones for the same symbol.
std::vector<std::uint8_t> with(std::size_t n, std::initializer_list<std::pair<int, int>> set) {
    std::vector<std::uint8_t> v(n, 0);
    for (auto [s, l] : set) v[std::size_t(s)] = std::uint8_t(l);
    return v;
}

// Fixed codes.
void fixed_literal(BitWriter& w, int s) {
    // Fixed literal/length codes. For example, 'a' (97) is 0x30 + 97 in 8 bits, 256 is seven zero
    // bits, and 286 is 0xC6 in 8 bits, a code that exists in the fixed table but names no valid
    // symbol.
    if (s < 144)
        w.code(std::uint32_t(0x30 + s), 8);
    else if (s < 256)
        w.code(std::uint32_t(0x190 + s - 144), 9);
    else if (s < 280)
        w.code(std::uint32_t(s - 256), 7);
    else
        w.code(std::uint32_t(0xC0 + s - 280), 8);
}
// Writes BFINAL = 1 and BTYPE = 1 (fixed codes); the symbols follow.
BitWriter fixed_block() {
    BitWriter w;
    w.put(1, 1);
    w.put(1, 2);
    return w;
}
// A final fixed block: "a", then a copy of 3 bytes with distance code `distance`.
Bytes fixed_copy(std::uint32_t distance) {
    BitWriter w = fixed_block();
    fixed_literal(w, 'a');
    // Symbol 257 is a length of 3 with no extra bits.
    fixed_literal(w, 257);
    // Fixed distance codes are plain five-bit values. Code 0 means distance 1, so the block yields
    // "aaaa". Code 1 means distance 2, which reaches before the single byte written. Code 30 lies
    // past the valid codes 0–29.
    w.code(distance, 5);
    fixed_literal(w, 256);
    return w.bytes;
}

// Raises FLG until CMF × 256 + FLG is a multiple of 31, as the zlib header check requires;
// flg_bits can preset other flag bits. For example, with 0x78 and 0, 0x7800 leaves remainder 30,
// so FLG becomes 1.
Bytes header(std::uint8_t cmf, std::uint8_t flg_bits) {
    std::uint8_t flg = flg_bits;
    while ((cmf * 256 + flg) % 31) ++flg;
    return {cmf, flg, 0x03, 0x00};  // an empty fixed block
}

TEST_F(Inflater, InflatesWhatZlibDeflates) {
    run([] {
        Bytes noise(70000);
        std::uint32_t r = 1;
        // The generator's top byte gives data with little repetition, so the deflate attempts are
        // unlikely to find matches.
        for (auto& b : noise) b = std::uint8_t((r = r * 1103515245u + 12345u) >> 24);
        const Bytes inputs[] = {text_like(300000), noise, Bytes(100000, 'z'), Bytes{}, Bytes{'a'}};
        // Level 0 writes stored blocks, Z_FIXED forces fixed codes, Z_HUFFMAN_ONLY emits only
        // literals, and Z_RLE limits matches to distance 1.
        const std::pair<int, int> modes[] = {{0, Z_DEFAULT_STRATEGY},
                                             {1, Z_DEFAULT_STRATEGY},
                                             {6, Z_DEFAULT_STRATEGY},
                                             {9, Z_DEFAULT_STRATEGY},
                                             {6, Z_FIXED},
                                             {6, Z_HUFFMAN_ONLY},
                                             {6, Z_RLE}};
        for (const Bytes& input : inputs)
            for (auto [level, strategy] : modes) {
                const auto out = own(compress(input, level, strategy));
                ASSERT_TRUE(out) << input.size() << " level " << level << " strategy " << strategy;
                EXPECT_TRUE(*out == input) << input.size() << " level " << level << " strategy " << strategy;
            }
        // A sink that stops ends the inflation as a failure.
        Collect sink;
        // The sink refuses once more than 1000 bytes arrive, far short of the 300000 inflated, so
        // inflate must report failure.
        sink.limit = 1000;
        EXPECT_FALSE(skinner::additions::inflate(compress(text_like(300000), 6, Z_DEFAULT_STRATEGY), sink));
        // Requires every Huffman node to be released even after the stopped inflation above.
        EXPECT_EQ(skinner::additions::live_huffman_nodes(), 0);
    });
}

TEST_F(Inflater, JudgesMalformedStreamsAsZlibDoes) {
    run([] {
        struct Case {
            const char* name;
            std::function<Bytes()> make;
            bool accepted;
        };
        const std::vector<std::uint8_t> ab_eob = with(258, {{'a', 1}, {'b', 2}, {256, 2}});
        const Case cases[] = {
            {"empty fixed block", [] { return header(0x78, 0); }, true},
            {"window above 32 KiB", [] { return header(0x88, 0); }, false},
            {"method other than deflate", [] { return header(0x77, 0); }, false},
            {"bad header check",
             [] {
                 // 0x7802 is 30722, which leaves remainder 1 when divided by 31.
                 return Bytes{0x78, 0x02, 0x03, 0x00};
             },
             false},
            {"preset dictionary", [] { return header(0x78, 0x20); }, false},
            {"too short for a header", [] { return Bytes{0x78}; }, false},
            {"stored", [] { return Bytes{0x78, 0x01, 0x01, 3, 0, 0xFC, 0xFF, 'a', 'b', 'c'}; }, true},
            {"stored with a bad complement", [] { return Bytes{0x78, 0x01, 0x01, 3, 0, 0xFC, 0xFE, 'a', 'b', 'c'}; },
             false},
            {"stored past the data", [] { return Bytes{0x78, 0x01, 0x01, 4, 0, 0xFB, 0xFF, 'a', 'b', 'c'}; }, false},
            {"block type 3",
             [] {
                 // The low three bits are all set: final block, reserved type 3.
                 return Bytes{0x78, 0x01, 0x07, 0x00};
             },
             false},
            {"fixed copy", [] { return fixed_copy(0); }, true},
            {"distance beyond the output", [] { return fixed_copy(1); }, false},
            {"fixed length symbol 286",
             [] {
                 BitWriter w = fixed_block();
                 fixed_literal(w, 286);
                 return w.bytes;
             },
             false},
            {"fixed distance symbol 30", [] { return fixed_copy(30); }, false},
            {"running past the data",
             [] {
                 BitWriter w = fixed_block();
                 fixed_literal(w, 'a');
                 return w.bytes;
             },
             false},
            {"literals without distance codes",
             [&] {
                 BitWriter w;
                 // 'a' takes 1 bit, while 'b' and end-of-block take 2 bits each, so the code is
                 // complete. The single zero distance length leaves no distance codes, which is
                 // accepted because only literals follow.
                 Dynamic d(w, ab_eob, {0});
                 d.lengths(w);
                 for (int s : {int('a'), int('b'), int('a'), 256}) d.literal(w, s);
                 return w.bytes;
             },
             true},
            {"codes of up to fifteen bits",
             [] {
                 // Lengths 1 to 14 for "a" to "n", 15 for "o" and the block's end.
                 std::vector<std::uint8_t> lit(257, 0);
                 // The lengths 1 to 14, plus two codes of length 15, sum to 1 - 2^-14 + 2 × 2^-15
                 // = 1, so the code is complete.
                 for (int i = 0; i < 15; ++i) lit[std::size_t('a' + i)] = std::uint8_t(std::min(i + 1, 15));
                 lit[256] = 15;
                 BitWriter w;
                 Dynamic d(w, lit, {0});
                 d.lengths(w);
                 for (int i = 14; i >= 0; --i) d.literal(w, 'a' + i);
                 d.literal(w, 256);
                 return w.bytes;
             },
             true},
            {"a length without distance codes",
             [] {
                 BitWriter w;
                 // Symbol 257 asks for a distance, but the only distance length is 0, and the
                 // stream ends right after it.
                 Dynamic d(w, with(258, {{'a', 2}, {'b', 2}, {256, 2}, {257, 2}}), {0});
                 d.lengths(w);
                 d.literal(w, 'a');
                 d.literal(w, 257);
                 return w.bytes;
             },
             false},
            {"one distance code of one bit",
             [] {
                 BitWriter w;
                 // A single one-bit distance code leaves half the code space unused. Both
                 // inflaters are expected to accept it, and distance code 0 turns "a" into "aaaa".
                 Dynamic d(w, with(258, {{'a', 2}, {'b', 2}, {256, 2}, {257, 2}}), {1});
                 d.lengths(w);
                 d.literal(w, 'a');
                 d.literal(w, 257);
                 d.distance(w, 0);
                 d.literal(w, 256);
                 return w.bytes;
             },
             true},
            {"over-subscribed literals",
             [] {
                 BitWriter w;
                 // Three one-bit codes need 3/2 of the code space.
                 Dynamic d(w, with(257, {{'a', 1}, {'b', 1}, {256, 1}}), {1});
                 d.lengths(w);
                 return w.bytes;
             },
             false},
            {"incomplete literals",
             [] {
                 BitWriter w;
                 // Two two-bit codes fill only half the code space.
                 Dynamic d(w, with(257, {{'a', 2}, {256, 2}}), {1});
                 d.lengths(w);
                 return w.bytes;
             },
             false},
            {"no end-of-block code",
             [] {
                 BitWriter w;
                 // The code is complete, but end-of-block has length 0, so the block could never
                 // end.
                 Dynamic d(w, with(257, {{'a', 1}, {'b', 1}}), {1});
                 d.lengths(w);
                 return w.bytes;
             },
             false},
            {"incomplete code-length code",
             [&] {
                 BitWriter w;
                 // Only 13 four-bit code-length codes, covering 13/16.
                 Dynamic d(w, ab_eob, {0}, 0, 0, 13);
                 d.lengths(w);
                 return w.bytes;
             },
             false},
            {"287 literal lengths",
             [&] {
                 BitWriter w;
                 // The stream ends after the header and code-length lengths; 287 is above the 286
                 // literal/length symbols that exist.
                 Dynamic d(w, ab_eob, {0}, 287);
                 return w.bytes;
             },
             false},
            {"31 distance lengths",
             [&] {
                 BitWriter w;
                 // 31 is above the 30 distance symbols that exist.
                 Dynamic d(w, ab_eob, {0}, 0, 31);
                 return w.bytes;
             },
             false},
            {"a repeat before any length",
             [&] {
                 BitWriter w;
                 Dynamic d(w, ab_eob, {0});
                 // Symbol 16 copies the previous length, and there is none yet; two zero extra
                 // bits ask for 3 copies.
                 d.length_code(w, 16);
                 w.put(0, 2);
                 return w.bytes;
             },
             false},
            {"a repeat past the lengths",
             [&] {
                 BitWriter w;
                 Dynamic d(w, ab_eob, {0});
                 // The header promises 258 + 1 = 259 lengths. Each symbol 18 with extra bits 127
                 // gives 138 zeros, so the second one runs to 276.
                 d.length_code(w, 18);
                 w.put(127, 7);
                 d.length_code(w, 18);
                 w.put(127, 7);
                 return w.bytes;
             },
             false},
            {"a repeat across into the distances",
             [] {
                 BitWriter w;
                 // Lengths in order: 97 zeros, 'a' and 'b' at 2, 138 + 19 zeros up to 255, then
                 // 256 and 257 at 2. A repeat of 2 then fills positions 258–260, which are
                 // distance codes 0–2, and one more 2 fills code 3, for 262 in all.
                 Dynamic d(w, with(258, {{'a', 2}, {'b', 2}, {256, 2}, {257, 2}}), {2, 2, 2, 2});
                 // Symbol 18 takes seven extra bits holding n - 11, for runs of 11 to 138 zeros.
                 const auto zeros = [&](int n) {
                     d.length_code(w, 18);
                     w.put(std::uint32_t(n - 11), 7);
                 };
                 zeros(97);
                 d.length_code(w, 2);
                 d.length_code(w, 2);
                 zeros(138);
                 zeros(19);
                 d.length_code(w, 2);
                 d.length_code(w, 2);
                 d.length_code(w, 16);  // 257's length for three distances
                 w.put(0, 2);
                 d.length_code(w, 2);
                 d.literal(w, 'a');
                 d.literal(w, 257);
                 d.distance(w, 0);
                 d.literal(w, 256);
                 return w.bytes;
             },
             true},
        };
        // Each case checks both inflaters against the expected verdict separately, so a shared
        // wrong verdict still fails.
        for (const Case& c : cases) {
            const Bytes stream = c.make();
            const auto mine = own(stream);
            const auto zlib = pngtest::zlib_inflate(stream);
            EXPECT_EQ(mine.has_value(), c.accepted) << c.name;
            EXPECT_EQ(zlib.has_value(), c.accepted) << c.name;
            // Outputs are compared only when both inflaters accept.
            if (mine && zlib) {
                EXPECT_TRUE(*mine == *zlib) << c.name;
            }
        }
        // Also covers the rejected streams, whose tables are abandoned partway through.
        EXPECT_EQ(skinner::additions::live_huffman_nodes(), 0);
    });
}

}  // namespace
