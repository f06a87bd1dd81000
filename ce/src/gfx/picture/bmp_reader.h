// Our reader of BMP files (device-independent bitmaps with a file header), for the
// picture decoder and for callers that hold a BMP in memory. It only reads: writing
// DIBs is the GDI's business.
//
// Accepted: the 12-byte core header and the 40, 52, 56, 108 and 124-byte information
// headers; 1, 2, 4 and 8 bits per pixel with a colour table, 16 and 32 with the
// default or given channel masks, 24; uncompressed, RLE8 and RLE4; bottom-up and
// top-down rows (a negative height, not for RLE).
//
// Every size, offset and count comes from the file and is checked, with 64-bit
// arithmetic, against the file's length and the caller's limits before it is used.
// Choices where files disagree with the format:
// - an offset to the pixels of 0 means "right after the colour table";
// - an offset that points into the headers is taken to mean the same only when the
//   bytes after the colour table are exactly one picture's worth, and refused
//   otherwise;
// - an offset inside the colour table means the table is shorter than declared;
// - the pad bytes of the last row may be missing;
// - a colour index past the colour table gives opaque black;
// - pixels that RLE data skips take colour 0 of the table;
// - the reserved byte of 32-bit pixels is not alpha: only a given alpha mask is.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/picture/picture_types.h"

namespace ce::gfx {

PictureResult read_bmp(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace ce::gfx
