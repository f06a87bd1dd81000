// Base64 over the URL-safe alphabet.
#include <array>
#include <cstring>

#include "ce/kernel.h"
#include "utility/codecs.h"
#include "utility/log.h"

namespace liba {
namespace {

// Index i of this string is the letter for the 6-bit value i; '-' and '_' stand at 62 and 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t kBad = 0xFF;

// This is the reverse table: each alphabet byte maps to its 6-bit value, and every other byte, '='
// included, maps to kBad.
constexpr std::array<std::uint8_t, 256> kDecode = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(kBad);
    for (int i = 0; i < 64; ++i) t[std::uint8_t(kAlphabet[i])] = std::uint8_t(i);
    return t;
}();

// Two letters for each 12 bits, so a group of three bytes takes two look-ups.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
    std::array<std::array<char, 2>, 4096> t{};
    // Entry i holds the letters for the high and low six bits of i; for example, 0x4D6 gives
    // letters 19 and 22.
    for (int i = 0; i < 4096; ++i) t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    return t;
}();

}  // namespace

std::string base64_encode(ByteView bytes) {
    const std::size_t n = bytes.size();
    // The output is sized for whole groups and pre-filled with '=', so the tail below writes only
    // its real letters. For example, 1 byte gives 4 characters, 2 of them padding.
    std::string out((n + 2) / 3 * 4, '=');
    const std::uint8_t* s = bytes.data();
    char* p = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, p += 4) {
        const std::uint32_t v = std::uint32_t(s[i]) << 16 | std::uint32_t(s[i + 1]) << 8 | s[i + 2];
        std::memcpy(p, kPairs[v >> 12].data(), 2);
        std::memcpy(p + 2, kPairs[v & 0xFFF].data(), 2);
    }
    if (i < n) {
        // A tail of one or two bytes is shifted up as if it were a group of three, with missing
        // bytes as zero. For the single byte 0x4D, v is 0x4D0000, giving letters 19 and 16, 'T'
        // and 'Q', and the output "TQ==".
        const std::uint32_t v = std::uint32_t(s[i]) << 16 | (i + 1 < n ? std::uint32_t(s[i + 1]) << 8 : 0);
        p[0] = kAlphabet[v >> 18];
        p[1] = kAlphabet[(v >> 12) & 63];
        if (i + 1 < n) p[2] = kAlphabet[(v >> 6) & 63];
    }
    return out;
}

long base64_decoded_size(std::string_view text) {
    if (ce::is_emulated_thread()) os::Log::instance() << "BASE64 6 string_szie = " << long(text.size()) << "\n";
    if (text.empty()) return 0;
    // A length that is not a multiple of four gives -1. A text that reaches the pad checks is at
    // least four long, so both indexes stay in range; for example, "TQ==" gives 3 - 2 = 1.
    if (text.size() % 4) return -1;
    const long pads = (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=');
    return long(text.size() / 4 * 3) - pads;
}

bool base64_decode(std::string_view text, Bytes& bytes) {
    // The log belongs to a program; host tools decode without one.
    const bool log = ce::is_emulated_thread();
    if (log) os::Log::instance() << "BASE64 1\n";
    const long size = base64_decoded_size(text);
    if (log) os::Log::instance() << "BASE64 1 size = '" << size << "'\n";
    if (size < 0) return false;
    // On a failure further down, bytes keeps this size, holding the groups decoded so far.
    bytes.resize(std::size_t(size));
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::uint8_t* out = bytes.data();
    const std::size_t groups = text.size() / 4;
    // Every group but the last is four letters.
    for (std::size_t g = 0; g + 1 < groups; ++g, s += 4, out += 3) {
        const std::uint32_t a = kDecode[s[0]], b = kDecode[s[1]], c = kDecode[s[2]], d = kDecode[s[3]];
        if ((a | b | c | d) > 63) return false;  // kBad has bits above 63
        const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
        out[0] = std::uint8_t(v >> 16);
        out[1] = std::uint8_t(v >> 8);
        out[2] = std::uint8_t(v);
    }
    // An empty text has no last group to finish and leaves bytes empty.
    if (groups == 0) return true;
    // The last: "xxxx", "xxx=" or "xx==".
    const int letters = s[3] != '=' ? 4 : s[2] != '=' ? 3 : 2;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t x = k < letters ? kDecode[s[k]] : 0;
        if (x == kBad) return false;
        v = v << 6 | x;
    }
    // Only the bytes the letters carry are written, matching the size from base64_decoded_size.
    out[0] = std::uint8_t(v >> 16);
    if (letters > 2) out[1] = std::uint8_t(v >> 8);
    if (letters > 3) out[2] = std::uint8_t(v);
    return true;
}

}  // namespace liba
