// The pixel view of the framework's 32-bit buffers: AGG's rendering buffer, a table of
// row pointers over a block of 0xAARRGGBB pixels, row 0 at the top.
#pragma once

#include <agg_rendering_buffer.h>

#include <cstdint>

namespace skinner {

using PixelView = agg::row_ptr_cache<agg::int8u>;

inline std::uint32_t* pixel_row(const PixelView& view, int y) {
    return reinterpret_cast<std::uint32_t*>(const_cast<agg::int8u*>(view.row_ptr(y)));
}

}  // namespace skinner
