// UTF-16 <-> the device's 8-bit code page, Windows-1252, as a fixed table. Bytes
// the code page leaves undefined map to the control characters of the same number,
// so every byte survives a round trip.
#include <algorithm>
#include <array>

#include "ce/text.h"

namespace ce {
namespace {

// 0x80-0x9F; every other byte is the code point of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for c, or -1 when the code page has none.
int to_byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    auto it = std::find(kHigh.begin(), kHigh.end(), c);
    return it == kHigh.end() ? -1 : 0x80 + static_cast<int>(it - kHigh.begin());
}

}  // namespace

std::string to_cp1252(std::u16string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        int b = to_byte(c);
        if (b >= 0) {
            out += static_cast<char>(b);
            continue;
        }
        // A surrogate pair is one character and gets one replacement.
        if (is_surrogate_pair(text, i)) ++i;
        out += replacement;
    }
    return out;
}

std::u16string from_cp1252(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char ch) {
        auto b = static_cast<unsigned char>(ch);
        return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    });
    return out;
}

}  // namespace ce
