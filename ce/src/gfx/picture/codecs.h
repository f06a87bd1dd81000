// The library-backed decoders behind the picture front door, one per format. Each
// reads its picture from the source's current position, checks the size against the
// limits before taking pixel memory, and returns 0xAARRGGBB pixels or a reason.
#pragma once

#include "gfx/picture/byte_source.h"
#include "gfx/picture/picture_types.h"

namespace ce::gfx {

PictureResult decode_png(ByteSource& source, const PictureLimits& limits);
PictureResult decode_jpeg(ByteSource& source, const PictureLimits& limits);
PictureResult decode_gif(ByteSource& source, const PictureLimits& limits);

}  // namespace ce::gfx
