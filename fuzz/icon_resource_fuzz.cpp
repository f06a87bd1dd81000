// Fuzzes the decoding of module icon resources: a picture and a mask, cut from the
// input, at a size the input picks. It must give no picture, or one of the size asked
// for with a mask of the same size.
#include <cstdint>
#include <cstdlib>

#include "gdi/icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int cx = data[0] % 70, cy = data[1] % 70;
    const std::size_t rest = size - 4, cut = rest ? (std::size_t(data[2]) << 8 | data[3]) % (rest + 1) : 0;
    const std::uint8_t* p = data + 4;
    ce::IconResource res;
    res.images.push_back({{p, p + cut}, {p + cut, p + rest}});
    res.images.push_back({{p + cut, p + rest}, {}});
    const auto img = ce::gdi::resource_icon(res, cx, cy);
    if (!img) return 0;
    const auto& c = img->color;
    const auto& m = img->mask;
    if (c.width <= 0 || c.height <= 0 || (cx > 0 && c.width != cx) || (cy > 0 && c.height != cy) ||
        m.width != c.width || m.height != c.height || c.pixels.size() != std::size_t(c.width) * std::size_t(c.height) ||
        m.pixels.size() != c.pixels.size())
        std::abort();
    return 0;
}
