// One skin picture file decoded and scaled once: its image, and its transparency from
// a 1-bit mask file (STEM_1.bmp) or an 8-bit alpha file (STEM_8.bmp). Found in the skin
// archive (decoded by content, or read as a plain BMP) or beside the skin file. Draws
// itself as a nine-part frame with masked blits, or blended pixel by pixel.
#pragma once

#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "skinner/canvas.h"
#include "skinner/nine_part.h"
#include "skinner/picture_budget.h"

namespace liba {
class ZipFile;
}

namespace skinner {

class PictureRep {
public:
    // `name` is the stem the skin gives; `base_path` the skin file it comes with.
    PictureRep(std::u16string_view name, std::u16string_view base_path, double scale);
    ~PictureRep();
    PictureRep(const PictureRep&) = delete;
    PictureRep& operator=(const PictureRep&) = delete;

    bool is_loaded() const { return scaled_image_ != 0; }
    bool is_opaque(Point point, const Frame& frame, Point position, Point size) const;
    void draw(Canvas& canvas, Point from, Point to, const Frame& frame) const;

    // Unscaled size.
    int width() const { return width_; }
    int height() const { return height_; }
    ce::HBITMAP scaled_image() const { return scaled_image_; }
    // 0 without transparency. An alpha map holds the alpha itself (0 transparent); a
    // 1-bit mask is stored inverted: white where transparent, black where opaque.
    ce::HBITMAP scaled_mask() const { return scaled_mask_; }
    bool has_alpha() const { return has_alpha_; }

private:
    // From the skin's archive, else from a file beside it. Decoding is charged to
    // `decoding`; a file the budget has no room for is not read.
    ce::HBITMAP load_file(liba::ZipFile& archive, std::u16string_view file, int depth, PictureCharge& decoding) const;
    void scale_bitmaps(ce::HDC screen);

    int width_ = 0, height_ = 0;
    ce::HBITMAP scaled_image_ = 0;
    ce::HBITMAP image_ = 0;
    ce::HBITMAP scaled_mask_ = 0;
    ce::HBITMAP mask_ = 0;
    bool has_alpha_ = false;
    double scale_ = 1.0;
    std::u16string name_;
    std::u16string base_path_;
    PictureCharge kept_;  // the scaled bitmaps
};

// A further source of picture images for the calling process, tried before the ".bmp"
// files: the image of the picture `name` given with the skin file `base_path`, or 0.
// It charges its decoding to `decoding` before it decodes.
using ImageSource = ce::HBITMAP (*)(std::u16string_view name, std::u16string_view base_path, PictureCharge& decoding);
void set_image_source(ImageSource source);

// The 1-bit mask files are stored inverted once scaled; this gives the alpha (255
// opaque) of a pixel of a scaled mask.
inline std::uint8_t mask_alpha(std::uint32_t mask_pixel, bool has_alpha) {
    const auto low = std::uint8_t(mask_pixel & 0xFF);
    return has_alpha ? low : std::uint8_t(255 - low);
}

}  // namespace skinner
