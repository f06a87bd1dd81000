// UTF-16 <-> UTF-8. Anything that is not a well-formed character on either side
// (unpaired surrogates, invalid or truncated UTF-8) becomes U+FFFD, one for each
// maximal ill-formed piece, so text is never cut short and never read past its end.
// Both directions write into a buffer sized for the worst case and trim it after,
// which keeps the per-character work free of capacity checks.
#include "ce/text.h"

namespace ce {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char* put_utf8(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string to_utf8(std::u16string_view text) {
    // At most three bytes a unit: a pair takes four bytes for two units.
    std::string out(text.size() * 3, '\0');
    char* p = out.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (is_surrogate_pair(text, i)) {
            p = put_utf8(p, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            p = put_utf8(p, (is_high(c) || is_low(c)) ? kReplacement : c);
        }
    }
    out.resize(p - out.data());
    return out;
}

std::u16string from_utf8(std::string_view text) {
    // Never more units than bytes: every character or replacement takes at least
    // one byte, and a pair comes from four.
    std::u16string out(text.size(), u'\0');
    char16_t* p = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b0 = s[i];
        if (b0 < 0x80) {
            *p++ = b0;
            ++i;
            continue;
        }
        int length;
        char32_t cp;
        // The second byte's range also rules out overlong forms, surrogates and
        // values beyond U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            *p++ = static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= n || s[j] < lo || s[j] > hi) {
                ok = false;
                break;
            }
            lo = 0x80, hi = 0xBF;
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        // A broken sequence is replaced up to the byte that broke it, which is read again.
        if (!ok) cp = kReplacement;
        if (cp < 0x10000) {
            *p++ = static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 | (cp >> 10));
            *p++ = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        }
        i = j;
    }
    out.resize(p - out.data());
    return out;
}

}  // namespace ce
