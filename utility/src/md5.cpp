// MD5 (RFC 1321), its hexadecimal digest and the byte expansion built on it.
#include <algorithm>
#include <cstring>

#include "utility/codecs.h"

namespace liba {
namespace {

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
inline std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline void store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}
// s must be 1 to 31, since a shift by 32 is undefined; every step uses 4 to 23.
inline std::uint32_t rotl(std::uint32_t x, int s) { return x << s | x >> (32 - s); }

// The four rounds' functions, written so each step is a short dependency chain.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Adds f's output, message word k and constant t to a, rotates by s, then adds b. The caller
// rotates the roles of a, b, c and d between steps instead of moving values, and w comes from the
// enclosing scope.
#define MD5_STEP(f, a, b, c, d, k, s, t) a = b + rotl(a + f(b, c, d) + w[k] + t, s)

}  // namespace

// MD5's four starting state words.
Md5::Md5() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476} {}

// Handles count whole 64-byte blocks. The state lives in locals and is stored back once, and each
// block's result is added onto the running state.
void Md5::blocks(const std::uint8_t* data, std::size_t count) {
    std::uint32_t a0 = state_[0], b0 = state_[1], c0 = state_[2], d0 = state_[3];
    for (; count; --count, data += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = load32(data + 4 * i);
        std::uint32_t a = a0, b = b0, c = c0, d = d0;
        // Round one takes the message words in order 0 to 15, with shifts 7, 12, 17 and 22.
        MD5_STEP(MD5_F, a, b, c, d, 0, 7, 0xd76aa478);
        MD5_STEP(MD5_F, d, a, b, c, 1, 12, 0xe8c7b756);
        MD5_STEP(MD5_F, c, d, a, b, 2, 17, 0x242070db);
        MD5_STEP(MD5_F, b, c, d, a, 3, 22, 0xc1bdceee);
        MD5_STEP(MD5_F, a, b, c, d, 4, 7, 0xf57c0faf);
        MD5_STEP(MD5_F, d, a, b, c, 5, 12, 0x4787c62a);
        MD5_STEP(MD5_F, c, d, a, b, 6, 17, 0xa8304613);
        MD5_STEP(MD5_F, b, c, d, a, 7, 22, 0xfd469501);
        MD5_STEP(MD5_F, a, b, c, d, 8, 7, 0x698098d8);
        MD5_STEP(MD5_F, d, a, b, c, 9, 12, 0x8b44f7af);
        MD5_STEP(MD5_F, c, d, a, b, 10, 17, 0xffff5bb1);
        MD5_STEP(MD5_F, b, c, d, a, 11, 22, 0x895cd7be);
        MD5_STEP(MD5_F, a, b, c, d, 12, 7, 0x6b901122);
        MD5_STEP(MD5_F, d, a, b, c, 13, 12, 0xfd987193);
        MD5_STEP(MD5_F, c, d, a, b, 14, 17, 0xa679438e);
        MD5_STEP(MD5_F, b, c, d, a, 15, 22, 0x49b40821);
        // Round two steps through the words by 5 modulo 16, starting at 1: 1, 6, 11, 0 and so on.
        MD5_STEP(MD5_G, a, b, c, d, 1, 5, 0xf61e2562);
        MD5_STEP(MD5_G, d, a, b, c, 6, 9, 0xc040b340);
        MD5_STEP(MD5_G, c, d, a, b, 11, 14, 0x265e5a51);
        MD5_STEP(MD5_G, b, c, d, a, 0, 20, 0xe9b6c7aa);
        MD5_STEP(MD5_G, a, b, c, d, 5, 5, 0xd62f105d);
        MD5_STEP(MD5_G, d, a, b, c, 10, 9, 0x02441453);
        MD5_STEP(MD5_G, c, d, a, b, 15, 14, 0xd8a1e681);
        MD5_STEP(MD5_G, b, c, d, a, 4, 20, 0xe7d3fbc8);
        MD5_STEP(MD5_G, a, b, c, d, 9, 5, 0x21e1cde6);
        MD5_STEP(MD5_G, d, a, b, c, 14, 9, 0xc33707d6);
        MD5_STEP(MD5_G, c, d, a, b, 3, 14, 0xf4d50d87);
        MD5_STEP(MD5_G, b, c, d, a, 8, 20, 0x455a14ed);
        MD5_STEP(MD5_G, a, b, c, d, 13, 5, 0xa9e3e905);
        MD5_STEP(MD5_G, d, a, b, c, 2, 9, 0xfcefa3f8);
        MD5_STEP(MD5_G, c, d, a, b, 7, 14, 0x676f02d9);
        MD5_STEP(MD5_G, b, c, d, a, 12, 20, 0x8d2a4c8a);
        // Round three steps by 3 starting at 5: 5, 8, 11, 14, 1 and so on.
        MD5_STEP(MD5_H, a, b, c, d, 5, 4, 0xfffa3942);
        MD5_STEP(MD5_H, d, a, b, c, 8, 11, 0x8771f681);
        MD5_STEP(MD5_H, c, d, a, b, 11, 16, 0x6d9d6122);
        MD5_STEP(MD5_H, b, c, d, a, 14, 23, 0xfde5380c);
        MD5_STEP(MD5_H, a, b, c, d, 1, 4, 0xa4beea44);
        MD5_STEP(MD5_H, d, a, b, c, 4, 11, 0x4bdecfa9);
        MD5_STEP(MD5_H, c, d, a, b, 7, 16, 0xf6bb4b60);
        MD5_STEP(MD5_H, b, c, d, a, 10, 23, 0xbebfbc70);
        MD5_STEP(MD5_H, a, b, c, d, 13, 4, 0x289b7ec6);
        MD5_STEP(MD5_H, d, a, b, c, 0, 11, 0xeaa127fa);
        MD5_STEP(MD5_H, c, d, a, b, 3, 16, 0xd4ef3085);
        MD5_STEP(MD5_H, b, c, d, a, 6, 23, 0x04881d05);
        MD5_STEP(MD5_H, a, b, c, d, 9, 4, 0xd9d4d039);
        MD5_STEP(MD5_H, d, a, b, c, 12, 11, 0xe6db99e5);
        MD5_STEP(MD5_H, c, d, a, b, 15, 16, 0x1fa27cf8);
        MD5_STEP(MD5_H, b, c, d, a, 2, 23, 0xc4ac5665);
        // Round four steps by 7 starting at 0: 0, 7, 14, 5, 12 and so on.
        MD5_STEP(MD5_I, a, b, c, d, 0, 6, 0xf4292244);
        MD5_STEP(MD5_I, d, a, b, c, 7, 10, 0x432aff97);
        MD5_STEP(MD5_I, c, d, a, b, 14, 15, 0xab9423a7);
        MD5_STEP(MD5_I, b, c, d, a, 5, 21, 0xfc93a039);
        MD5_STEP(MD5_I, a, b, c, d, 12, 6, 0x655b59c3);
        MD5_STEP(MD5_I, d, a, b, c, 3, 10, 0x8f0ccc92);
        MD5_STEP(MD5_I, c, d, a, b, 10, 15, 0xffeff47d);
        MD5_STEP(MD5_I, b, c, d, a, 1, 21, 0x85845dd1);
        MD5_STEP(MD5_I, a, b, c, d, 8, 6, 0x6fa87e4f);
        MD5_STEP(MD5_I, d, a, b, c, 15, 10, 0xfe2ce6e0);
        MD5_STEP(MD5_I, c, d, a, b, 6, 15, 0xa3014314);
        MD5_STEP(MD5_I, b, c, d, a, 13, 21, 0x4e0811a1);
        MD5_STEP(MD5_I, a, b, c, d, 4, 6, 0xf7537e82);
        MD5_STEP(MD5_I, d, a, b, c, 11, 10, 0xbd3af235);
        MD5_STEP(MD5_I, c, d, a, b, 2, 15, 0x2ad7d2bb);
        MD5_STEP(MD5_I, b, c, d, a, 9, 21, 0xeb86d391);
        a0 += a, b0 += b, c0 += c, d0 += d;
    }
    state_[0] = a0, state_[1] = b0, state_[2] = c0, state_[3] = d0;
}

// used is taken before length_ grows. With 60 bytes buffered and 10 new ones, 4 complete the
// buffered block, no whole block remains, and 6 bytes wait at the buffer's start.
void Md5::update(const void* data, std::size_t size) {
    if (finished_ || size == 0) return;
    auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t used = length_ % 64;
    length_ += size;
    if (used) {
        const std::size_t take = std::min(size, 64 - used);
        std::memcpy(buffer_ + used, p, take);
        p += take, size -= take, used += take;
        // Still short of a block, so nothing is hashed yet.
        if (used < 64) return;
        blocks(buffer_, 1);
    }
    blocks(p, size / 64);
    std::memcpy(buffer_, p + size / 64 * 64, size % 64);
}

// Padding is 0x80, zeros up to 56 modulo 64, then the bit length as 8 little-endian bytes. With 55
// bytes used, pad is 1 and one block closes. With 56 used, pad is 64 and the tail spans two
// blocks, which is why it holds 128 bytes.
void Md5::finish() {
    if (finished_) return;
    std::uint8_t tail[128] = {0x80};
    const std::size_t used = length_ % 64;
    const std::size_t pad = used < 56 ? 56 - used : 120 - used;
    std::uint8_t bits[8];
    // The length is read before update grows length_ by the padding.
    for (int i = 0; i < 8; ++i) bits[i] = std::uint8_t((length_ * 8) >> (8 * i));
    std::memcpy(tail + pad, bits, 8);
    // finished_ is still false here; set earlier, it would make update drop the padding.
    update(tail, pad + 8);
    for (int i = 0; i < 4; ++i) store32(digest_ + 4 * i, state_[i]);
    static constexpr char kHex[] = "0123456789abcdef";
    hex_.resize(32);
    // High nibble first, in lowercase.
    for (int i = 0; i < 16; ++i) hex_[2 * i] = kHex[digest_[i] >> 4], hex_[2 * i + 1] = kHex[digest_[i] & 15];
    finished_ = true;
}

// Finishing is one-way: later updates are ignored, and the digest stays the same.
const std::string& Md5::hex_digest() {
    finish();
    return hex_;
}

const std::uint8_t* Md5::digest() {
    finish();
    return digest_;
}

// Joins MD5(bytes followed by i as 4 little-endian bytes) for i = 0, 1, and so on, and cuts the
// result to length. For 40 bytes, three digests give 48, trimmed to 40. Length 0 gives an empty
// result.
Bytes md5_expand(ByteView bytes, std::size_t length) {
    Bytes out;
    out.reserve(length + 16);
    for (std::uint32_t i = 0; std::size_t(i) * 16 < length; ++i) {
        Md5 md5;
        md5.update(bytes);
        std::uint8_t n[4];
        store32(n, i);
        md5.update(n, 4);
        out.insert(out.end(), md5.digest(), md5.digest() + 16);
    }
    out.resize(length);
    return out;
}

}  // namespace liba
