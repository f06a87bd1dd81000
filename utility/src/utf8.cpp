// UTF-8 to and from wide text, the library's own rules: lone surrogates are encoded
// as they are, and decoding stops at the first sequence it cannot take.
#include "utility/codecs.h"

namespace liba {
namespace {

// Picks the one- to four-byte form from the value's range. U+20AC lies below 0x10000, so it gives
// E2 82 AC.
void put(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf8_encode(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most ever needed, because a surrogate pair takes two units for
    // its four bytes.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x1F600. Any
        // other surrogate is encoded on its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            put(out, 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            put(out, c);
        }
    }
    return out;
}

Utf8Char utf8_decode(std::string_view bytes) {
    // Each failure returns the default Utf8Char: empty input, an unknown lead byte, too few bytes,
    // or a bad continuation byte.
    if (bytes.empty()) return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    int length;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    else if ((lead & 0xFC) == 0xF8)
        length = 5;
    else if ((lead & 0xFE) == 0xFC)
        length = 6;
    else
        return {};
    if (bytes.size() < std::size_t(length)) return {};
    // 0x7F >> length keeps the lead byte's payload bits: five bits for two-byte forms, down to one
    // bit for six-byte forms.
    std::uint32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return {};
        code = code << 6 | (b & 0x3F);
    }
    return {code, length};
}

std::u16string utf8_to_wide(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Char c = utf8_decode(bytes);
        // A negative length or a value above 0x10FFFF ends the loop, and the text decoded so far
        // is returned.
        if (c.length < 0 || c.code > 0x10FFFF) break;
        // For example, 0x1F600 splits into D83D DE00.
        if (c.code >= 0x10000) {
            out += char16_t(0xD800 + ((c.code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c.code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c.code);
        }
        bytes.remove_prefix(std::size_t(c.length));
    }
    return out;
}

}  // namespace liba
