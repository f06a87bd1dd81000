// The device's picture decoder: BMP, PNG, JPEG and GIF, told apart by their first
// bytes (never by a file name), read through a caller's callback or from memory, and
// delivered as a 32-bit Image plus, when asked, DIB bits at the depth the caller
// wants. Limits refuse pictures too large before their pixels take memory.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/picture/byte_source.h"
#include "gfx/picture/dib_convert.h"
#include "gfx/picture/picture_types.h"

namespace ce::gfx {

struct DecodeOptions {
    PictureLimits limits;
    int output_bpp = 0;     // 0: the Image only; 1, 2, 4, 8, 16, 24, 32: also `dib`
    bool top_down = false;  // row order of `dib`
};

struct DecodedPicture {
    PictureResult picture;  // the 32-bit Image, or why there is none
    DibBits dib;            // the Image at the asked depth, when one was asked

    bool ok() const { return picture.ok(); }
    explicit operator bool() const { return ok(); }
};

// The format the bytes start with (8 bytes are enough to tell).
PictureFormat detect_picture_format(std::span<const std::uint8_t> head);

// `read` is called for up to 4 KiB at a time until it returns 0 or the picture is
// complete. An exception thrown by `read` passes through once the libraries are shut.
DecodedPicture decode_picture(const PictureReadFn& read, const DecodeOptions& options = {});
DecodedPicture decode_picture(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace ce::gfx
