// A BMP read field by field into a DIB section of its own depth, for archive entries
// the image decoder turns down.
#pragma once

#include <string_view>

#include "ce/gdi.h"
#include "utility/octet_stream.h"

namespace skinner {

// From the reader's start; 0 for anything but an uncompressed or bit-field BMP whose
// pixels are all there. `name` is for the log.
ce::HBITMAP read_plain_bmp(liba::ResourceReader& reader, std::u16string_view name);

}  // namespace skinner
