// Fuzzes the picture decoder front door (BMP, PNG, JPEG, GIF) with the limits a
// device caller would give. The input's length picks the output depth and whether the
// bytes come from memory or through a read callback in small pieces, so that the
// depth conversion and the callback path see the same pictures.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "gfx/picture/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kDepths[] = {0, 1, 2, 4, 8, 16, 24, 32};
    ce::gfx::DecodeOptions options;
    options.limits = {4096, 4096, std::uint64_t(4096) * 4096};
    options.output_bpp = kDepths[size % 8];
    options.top_down = (size / 8) % 2 == 1;

    ce::gfx::DecodedPicture d;
    if ((size / 16) % 2 == 0) {
        d = ce::gfx::decode_picture(std::span(data, size), options);
    } else {
        const std::size_t chunk = 1 + size % 97;
        std::size_t pos = 0;
        d = ce::gfx::decode_picture(
            [&](void* out, std::size_t n) {
                n = std::min({n, chunk, size - pos});
                if (n != 0) std::memcpy(out, data + pos, n);
                pos += n;
                return n;
            },
            options);
    }
    const ce::gfx::Image& image = d.picture.image;
    if (!d.ok()) {
        if (d.picture.error.empty() || !image.pixels.empty()) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
        std::abort();
    }
    if (options.output_bpp != 0 && (d.dib.bpp != options.output_bpp || d.dib.stride % 4 != 0 ||
                                    d.dib.bits.size() != d.dib.stride * std::size_t(image.height))) {
        std::abort();
    }
    return 0;
}
