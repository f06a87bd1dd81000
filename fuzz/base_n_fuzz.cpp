// Codec input from outside: base64 text, base-N text over a fuzzed alphabet, UTF-8
// bytes. Decoding must never read or write out of bounds, and what decodes must
// encode back to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "utility/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);

    liba::Bytes bytes;
    const long expected = liba::base64_decoded_size(all);
    if (liba::base64_decode(all, bytes)) {
        // Unused low bits of the last letter are not checked, so only the bytes must
        // come back through a fresh encoding.
        liba::Bytes again;
        if (long(bytes.size()) != expected || !liba::base64_decode(liba::base64_encode(bytes), again) || again != bytes)
            std::abort();
    }

    // First byte: the alphabet's length; then the alphabet; the rest is the text.
    if (size >= 1) {
        const std::size_t n = std::min<std::size_t>(data[0], size - 1);
        const std::string_view alphabet = all.substr(1, n), text = all.substr(1 + n);
        if (alphabet.size() >= 2 && liba::from_base_n(text, alphabet, bytes)) {
            const std::string again = liba::to_base_n(bytes, alphabet);
            // Leftover bits (fewer than 8) are dropped, so the text may have had a few
            // more letters.
            if (again.size() > text.size() || text.size() - again.size() >= 8) std::abort();
            // With distinct letters, the bytes come back the same.
            std::size_t used = 2;
            while (used * 2 <= alphabet.size() && used < 256) used *= 2;
            std::string letters(alphabet.substr(0, used));
            std::sort(letters.begin(), letters.end());
            liba::Bytes back;
            if (std::adjacent_find(letters.begin(), letters.end()) == letters.end() &&
                (!liba::from_base_n(again, alphabet, back) || back != bytes))
                std::abort();
        }
    }

    const liba::Utf8Char c = liba::utf8_decode(all);
    if (c.length > int(size)) std::abort();
    const std::u16string wide = liba::utf8_to_wide(all);
    if (wide.size() > size) std::abort();
    return 0;
}
