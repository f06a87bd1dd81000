/*
 * Checks a picture's size against the caller's limits, returning a reason or an empty string.
 */
#include "gfx/picture/picture_types.h"

namespace ce::gfx {

std::string check_picture_size(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
    if (width <= 0 || height <= 0) return "empty picture";
    // Short-circuiting means the product is formed only once both sides fit their int limits, so
    // the 64-bit multiply cannot overflow.
    if (width > limits.max_width || height > limits.max_height ||
        std::uint64_t(width) * std::uint64_t(height) > limits.max_pixels) {
        return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the size limit";
    }
    return {};
}

}  // namespace ce::gfx
