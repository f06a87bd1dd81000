/*
 * Keeps a process-wide count of bytes taken by pictures, and reads image sizes from file headers
 * so a decoding can be charged before it starts. A PictureCharge adds bytes only while the total
 * stays within kPictureBudget, remembers a refusal, and gives back all it holds on release.
 * header_size recognises PNG, GIF, BMP and JPEG; charge_decoding reads the size and charges width
 * × height × kDecodingBytesPerPixel, with the reader's position restored afterwards.
 */
#include "skinner/picture_budget.h"

#include <algorithm>
#include <array>

#include "ce/process_local.h"

namespace skinner {

namespace {

// The total of all PictureCharge objects' bytes.
constexpr ce::ProcessLocal<std::uint64_t> kHeld;
// As the decoders: 10 000 a side and 2^24 pixels at the most.
constexpr std::int64_t kMaxSide = 10000, kMaxPixels = std::int64_t(1) << 24;

// The bytes 01 02 read as 258 here and as 513 in little_endian.
std::uint32_t big_endian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

std::uint32_t little_endian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// 5000 by 4000 passes each side's limit but not the pixel limit: 20 000 000 is above 16 777 216.
std::optional<Point> checked(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return std::nullopt;
    return Point{int(width), int(height)};
}

// The frame header's size, walking the markers from after the start of image.
std::optional<Point> jpeg_size(liba::ResourceReader& reader) {
    std::array<std::uint8_t, 7> b{};
    // The step limit bounds the walk on data that never reaches a frame header.
    for (std::uint32_t steps = 0; steps < 1u << 16; ++steps) {
        if (reader.read(b.data(), 2) != 2 || b[0] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[1];
        if (marker == 0xFF) {  // fill byte
            // Stepping back one byte lets the second 0xFF start the next marker.
            reader.skip(-1);
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (reader.read(b.data(), 2) != 2) return std::nullopt;
        const std::uint32_t length = big_endian(b.data(), 2);
        if (length < 2) return std::nullopt;
        // Of the markers C0 to CF, C4, C8 and CC are not frame headers in the JPEG standard.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || reader.read(b.data(), 5) != 5) return std::nullopt;
            // After the precision byte come the height and then the width, each two bytes
            // big-endian.
            return checked(big_endian(&b[3], 2), big_endian(&b[1], 2));
        }
        // A short skip means the data ended inside a segment.
        if (reader.skip(std::int32_t(length - 2)) != length - 2) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Point> header_size(liba::ResourceReader& reader) {
    std::array<std::uint8_t, 26> h{};
    const std::uint32_t got = reader.read(h.data(), std::uint32_t(h.size()));
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 24 && std::equal(std::begin(kPng), std::end(kPng), h.begin()))
        return checked(big_endian(&h[16], 4), big_endian(&h[20], 4));
    if (got >= 10 && h[0] == 'G' && h[1] == 'I' && h[2] == 'F')
        return checked(little_endian(&h[6], 2), little_endian(&h[8], 2));
    if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
        // The core header (12 bytes) holds 16-bit sides; the others signed 32-bit ones,
        // a negative height for rows from the top.
        if (little_endian(&h[14], 4) == 12) return checked(little_endian(&h[18], 2), little_endian(&h[20], 2));
        const auto height = std::int32_t(little_endian(&h[22], 4));
        // The height is negated in 64 bits, so the most negative 32-bit value does not overflow.
        return checked(std::int32_t(little_endian(&h[18], 4)), height < 0 ? -std::int64_t(height) : height);
    }
    if (got >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) {
        // Back to just after the FF D8 start of image, where the marker walk begins.
        reader.seek(reader.tell() - got + 2);
        return jpeg_size(reader);
    }
    return std::nullopt;
}

}  // namespace

bool PictureCharge::add(std::uint64_t bytes) {
    std::uint64_t& held = kHeld.get();
    // Compared as a subtraction so held + bytes cannot overflow; add never lets held pass the
    // budget.
    if (bytes > kPictureBudget - held) {
        refused_ = true;
        return false;
    }
    held += bytes;
    bytes_ += bytes;
    return true;
}

void PictureCharge::release() {
    // At a process's end the count may have gone before the pictures.
    if (bytes_ && kHeld.exists()) kHeld.get() -= bytes_;
    bytes_ = 0;
}

std::uint64_t picture_bytes_held() { return kHeld.exists() ? kHeld.get() : 0; }

std::optional<Point> picture_header_size(liba::ResourceReader& reader) {
    // The reader is put back where it was, so decoding starts from the same place.
    const std::uint32_t start = reader.tell();
    const std::optional<Point> size = header_size(reader);
    reader.seek(start);
    return size;
}

bool charge_decoding(PictureCharge& charge, liba::ResourceReader& reader) {
    const std::optional<Point> size = picture_header_size(reader);
    // An unknown size charges nothing and fails.
    return size && charge.add(std::uint64_t(size->x) * std::uint64_t(size->y) * kDecodingBytesPerPixel);
}

}  // namespace skinner
