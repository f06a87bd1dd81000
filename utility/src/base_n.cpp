// Bytes as text over an arbitrary alphabet, and the character translation.
#include <algorithm>

#include "utility/codecs.h"
#include "utility/log.h"

namespace liba {
namespace {

// Bits a character carries: floor(log2(size)), at most 8 (a byte's alphabet holds no
// more than 256 different characters worth telling apart).
int bits_per_char(std::string_view alphabet) {
    if (alphabet.size() < 2) os::fatal_error(u"to_base_n", u"Alphabet size is too small");
    int b = 0;
    while (b < 8 && (std::size_t(2) << b) <= alphabet.size()) ++b;
    return b;
}

}  // namespace

std::string to_base_n(ByteView bytes, std::string_view alphabet) {
    const int b = bits_per_char(alphabet);
    std::string out;
    out.reserve((bytes.size() * 8 + b - 1) / b);
    std::uint32_t acc = 0;  // pending bits, right-aligned
    int have = 0;
    const std::uint32_t mask = (1u << b) - 1;
    for (std::uint8_t byte : bytes) {
        acc = (acc << 8 | byte) & 0xFFFF;
        have += 8;
        while (have >= b) {
            have -= b;
            out += alphabet[(acc >> have) & mask];
        }
    }
    if (have) out += alphabet[(acc << (b - have)) & mask];
    return out;
}

bool from_base_n(std::string_view text, std::string_view alphabet, Bytes& bytes) {
    const int b = bits_per_char(alphabet);
    const std::size_t used = std::size_t(1) << b;
    std::int16_t index[256];
    std::fill(std::begin(index), std::end(index), std::int16_t(-1));
    // The first occurrence of a character gives its index.
    for (std::size_t i = used; i-- > 0;) index[static_cast<unsigned char>(alphabet[i])] = std::int16_t(i);
    bytes.clear();
    bytes.reserve(text.size() * b / 8);
    std::uint32_t acc = 0;
    int have = 0;
    for (char c : text) {
        const int v = index[static_cast<unsigned char>(c)];
        if (v < 0) return false;
        acc = (acc << b | std::uint32_t(v)) & 0xFFFF;
        have += b;
        if (have >= 8) {
            have -= 8;
            bytes.push_back(std::uint8_t(acc >> have));
        }
    }
    return true;
}

std::string translate_chars(std::string_view text, std::string_view from, std::string_view to) {
    std::string out(text);
    const std::size_t n = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < n; ++i)
        for (char& c : out)
            if (c == from[i]) c = to[i];
    return out;
}

}  // namespace liba
