// Byte-level codecs: base64 over the library's URL-safe alphabet, MD5 and the byte
// expansion built on it, UTF-8 to and from wide text, and bytes as text over any
// alphabet. Byte blocks are vectors of bytes; texts are 8-bit strings unless wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace liba {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// RFC 4648 with '-' for 62, '_' for 63 and '=' padding.
std::string base64_encode(ByteView bytes);
// 0 for "", -1 when the length is not a multiple of 4, else the bytes the text holds.
long base64_decoded_size(std::string_view text);
// False on a bad length, a character outside the alphabet, or '=' anywhere but at the
// end of the last group ("xx==" or "xxx="); `bytes` is then unspecified.
bool base64_decode(std::string_view text, Bytes& bytes);

class Md5 {
public:
    Md5();
    // Ignored once the digest has been taken.
    void update(const void* data, std::size_t size);
    void update(ByteView bytes) { update(bytes.data(), bytes.size()); }
    // The first call finishes the digest; later calls give the same text.
    const std::string& hex_digest();  // 32 lower-case hexadecimal digits
    const std::uint8_t* digest();     // 16 bytes

private:
    void finish();
    void blocks(const std::uint8_t* data, std::size_t count);

    std::uint32_t state_[4];
    std::uint64_t length_ = 0;  // bytes so far
    std::uint8_t buffer_[64];
    std::uint8_t digest_[16] = {};
    std::string hex_;
    bool finished_ = false;
};

// MD5(bytes + 0), MD5(bytes + 1), ... (the block number as 4 little-endian bytes)
// joined and cut to `length` bytes.
Bytes md5_expand(ByteView bytes, std::size_t length);

// UTF-16 to UTF-8: a valid surrogate pair gives 4 bytes, a lone surrogate 3.
std::string utf8_encode(std::u16string_view text);
// One sequence of 1 to 6 bytes: its code point and length, or length -1 on an empty
// input, a bad lead or continuation byte, or a sequence cut short.
struct Utf8Char {
    std::uint32_t code = 0;
    int length = -1;
};
Utf8Char utf8_decode(std::string_view bytes);
// Sequence after sequence (U+10000-U+10FFFF as surrogate pairs) up to the first that
// does not decode or lies above U+10FFFF.
std::u16string utf8_to_wide(std::string_view bytes);

// Bytes as text over the first 2^b characters of `alphabet`, b = floor(log2(size)),
// b bits a character, most significant first, the last group filled with zeros. An
// alphabet of fewer than 2 characters is a programming error that ends the program.
std::string to_base_n(ByteView bytes, std::string_view alphabet);
// Back again, dropping leftover bits. False on a character not among the alphabet's
// first 2^b.
bool from_base_n(std::string_view text, std::string_view alphabet, Bytes& bytes);

// Every character of `from` replaced by the `to` character at the same place, in
// order, so earlier replacements are seen by later ones.
std::string translate_chars(std::string_view text, std::string_view from, std::string_view to);

}  // namespace liba
