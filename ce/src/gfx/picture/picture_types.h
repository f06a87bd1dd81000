// What every picture decoder shares: the caller's size limits and the result type.
// Decoders report failure as a result with a reason; they never throw or abort.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "gfx/image.h"

namespace ce::gfx {

// Decoders and DIB conversion write a pixel as its bytes B, G, R, A in memory.
static_assert(std::endian::native == std::endian::little, "0xAARRGGBB must be B, G, R, A in memory");

// Pictures larger than these are refused before any pixel memory is taken.
// max_pixels guards memory when both sides are large: 16 Mi pixels is 64 MiB of Image.
struct PictureLimits {
    int max_width = 10000;
    int max_height = 10000;
    std::uint64_t max_pixels = std::uint64_t(1) << 24;
};

enum class PictureFormat { unknown, bmp, png, jpeg, gif };

struct PictureResult {
    Image image;
    std::string error;  // empty when the picture decoded
    PictureFormat format = PictureFormat::unknown;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }

    static PictureResult fail(std::string why) {
        PictureResult r;
        r.error = std::move(why);
        return r;
    }
};

// Empty when width x height is allowed; otherwise why not. Non-positive sizes are
// refused too: a picture has at least one pixel.
std::string check_picture_size(std::int64_t width, std::int64_t height, const PictureLimits& limits);

}  // namespace ce::gfx
