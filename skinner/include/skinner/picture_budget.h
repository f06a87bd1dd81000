// The memory a process's decoded pictures may hold at once, the order of a handheld's
// own memory. A picture is charged from its file's header before it is decoded: what
// decoding it takes for a moment, and what its scaled bitmaps keep. A picture that
// would pass the budget is not decoded and fails to load as any other.
#pragma once

#include <cstdint>
#include <optional>

#include "skinner/platform.h"
#include "utility/octet_stream.h"

namespace skinner {

inline constexpr std::uint64_t kPictureBudget = std::uint64_t(64) << 20;

// While one of a picture's files decodes: the decoder's 32-bit image and the bitmap it
// gives, each up to 4 bytes a pixel, with a copy of that bitmap on its way.
inline constexpr std::uint64_t kDecodingBytesPerPixel = 12;
// A scaled bitmap as the screen keeps it.
inline constexpr std::uint64_t kKeptBytesPerPixel = 4;

// Bytes held against the calling process's budget while the object lives.
class PictureCharge {
public:
    PictureCharge() = default;
    ~PictureCharge() { release(); }
    PictureCharge(const PictureCharge&) = delete;
    PictureCharge& operator=(const PictureCharge&) = delete;

    // Holds `bytes` more; false, holding nothing more, when the process's pictures
    // would then pass the budget.
    bool add(std::uint64_t bytes);
    void release();
    // An add was refused.
    bool refused() const { return refused_; }

private:
    std::uint64_t bytes_ = 0;
    bool refused_ = false;
};

// The bytes the calling process's pictures hold now.
std::uint64_t picture_bytes_held();

// Width and height as the header of a BMP, PNG, GIF or JPEG file gives them, the reader
// back where it was; none for other bytes or a size no decoder takes.
std::optional<Point> picture_header_size(liba::ResourceReader& reader);

// Charges the decoding of the picture `reader` holds; false when its header tells no
// size or the budget has no room for it.
bool charge_decoding(PictureCharge& charge, liba::ResourceReader& reader);

}  // namespace skinner
