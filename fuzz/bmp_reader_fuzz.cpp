// Fuzzes our BMP reader. Whatever the bytes, it must either refuse them with a reason
// and no picture, or give a picture within the limits with every pixel present.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/picture/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ce::gfx::PictureLimits limits{4096, 4096, std::uint64_t(4096) * 4096};
    const ce::gfx::PictureResult r = ce::gfx::read_bmp(std::span(data, size), limits);
    if (!r.ok()) {
        if (!r.image.pixels.empty()) std::abort();
        return 0;
    }
    const ce::gfx::Image& image = r.image;
    if (image.width <= 0 || image.height <= 0 || image.width > limits.max_width || image.height > limits.max_height ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
        std::abort();
    }
    return 0;
}
