/*
 * Loads one picture and keeps it only as screen-compatible bitmaps at its scale. The constructor
 * tries a process-wide image source first, then the base path as a zip archive and a loose file
 * beside it, for the image and then for an optional transparency: a mask or an alpha bitmap.
 * Decoding is charged to a budget, and the originals are freed once scale_bitmaps has made the
 * scaled copies, whose own bytes stay charged in kept_. Drawing goes through draw_nine_part with
 * the mask, or through DIB buffers that blend in the alpha; is_opaque reads the same mask back for
 * hit tests.
 */
#include "skinner/picture_rep.h"

#include <algorithm>
#include <vector>

#include "blit.h"
#include "ce/imgdecmp.h"
#include "ce/process_local.h"
#include "plain_bmp.h"
#include "selected.h"
#include "skinner/dib_buffer.h"
#include "skinner/zip_file.h"
#include "utility/log.h"
#include "utility/path_text.h"

namespace skinner {

namespace {

// Set by set_image_source and tried before any file.
constexpr ce::ProcessLocal<ImageSource> kImageSource;
constexpr ce::DWORD kReadBuffer = 4096;
constexpr int kMaxSide = 10000;

// The decoder's data callback: param carries the reader to read from.
ce::DWORD read_data(char* buffer, ce::DWORD max, ce::LPARAM param) {
    return reinterpret_cast<liba::ResourceReader*>(param)->read(buffer, max);
}

ce::BOOL ignore_progress(ce::IImageRender*, ce::BOOL, ce::LPARAM) { return ce::TRUE; }

// Through the device's image decoder, by content; 0 when it does not decode.
ce::HBITMAP decode(liba::ResourceReader& reader, int depth) {
    const ce::HDC screen = ce::get_window_dc(0);
    std::vector<ce::BYTE> buffer(kReadBuffer);
    ce::HBITMAP bitmap = 0;
    ce::DecompressImageInfo info;
    info.pbBuffer = buffer.data();
    info.dwBufferMax = kReadBuffer;
    info.phBM = &bitmap;
    // Depth 0 means the screen's own; alpha bitmaps ask for 24 bits.
    info.iBitDepth = depth ? depth : ce::get_device_caps(screen, ce::BITSPIXEL);
    info.lParam = reinterpret_cast<ce::LPARAM>(&reader);
    info.hdc = screen;
    info.iScale = 100;
    info.iMaxWidth = kMaxSide;
    info.iMaxHeight = kMaxSide;
    info.pfnGetData = read_data;
    info.pfnImageProgress = ignore_progress;
    info.crTransparentOverride = 0xFFFFFFFF;
    // A negative result is a failure, and the screen DC is released either way.
    const bool done = ce::decompress_image_indirect(&info) >= 0;
    ce::release_dc(0, screen);
    return done ? bitmap : 0;
}

ce::BITMAP describe(ce::HBITMAP bitmap) {
    ce::BITMAP b;
    ce::get_object(bitmap, sizeof b, &b);
    return b;
}

// `from` (its whole size) onto `to` at the scale, copied when the scale is 1.
void copy_scaled(ce::HBITMAP to, ce::HBITMAP from, double scale, ce::DWORD rop) {
    const ce::BITMAP b = describe(from);
    const Selected dst(to), src(from);
    // A scale of exactly 1 copies; any other stretches to the truncated scaled size.
    if (scale == 1.0)
        ce::bit_blt(dst.dc(), 0, 0, b.bmWidth, b.bmHeight, src.dc(), 0, 0, rop);
    else
        ce::stretch_blt(dst.dc(), 0, 0, int(b.bmWidth * scale), int(b.bmHeight * scale), src.dc(), 0, 0, b.bmWidth,
                        b.bmHeight, rop);
}

void delete_bitmap(ce::HBITMAP& bitmap) {
    if (bitmap) ce::delete_object(bitmap);
    // Zeroing the handle makes a second call harmless.
    bitmap = 0;
}

}  // namespace

PictureRep::PictureRep(std::u16string_view name, std::u16string_view base_path, double scale)
    : scale_(scale), name_(name), base_path_(base_path) {
    // Held until the files are scaled and freed.
    PictureCharge decoding;
    const ImageSource source = kImageSource.exists() ? kImageSource.get() : nullptr;
    // The source gets the name, base path and charge, and returns 0 when it has no picture.
    image_ = source ? source(name_, base_path_, decoding) : 0;
    liba::ZipFile archive(base_path_);
    if (!image_) image_ = load_file(archive, name_ + u".bmp", 0, decoding);
    if (!image_) return;
    // A mask in "_1.bmp" is tried first; only without one is "_8.bmp" tried, at 24 bits, and then
    // the picture blends with alpha.
    mask_ = load_file(archive, name_ + u"_1.bmp", 0, decoding);
    if (!mask_) {
        mask_ = load_file(archive, name_ + u"_8.bmp", 24, decoding);
        has_alpha_ = mask_ != 0;
    }
    // A transparency the budget had no room for would show the picture wrongly.
    if (decoding.refused()) {
        delete_bitmap(image_);
        delete_bitmap(mask_);
        return;
    }
    const ce::BITMAP b = describe(image_);
    width_ = b.bmWidth;
    height_ = b.bmHeight;
    // A transparency of another size is not this picture's: laid over it, it would hide
    // all but where the two overlap. The picture shows whole without it.
    if (mask_) {
        const ce::BITMAP m = describe(mask_);
        if (m.bmWidth != width_ || m.bmHeight != height_) {
            os::Log::instance() << u"mask of " << name_ << u" is " << int(m.bmWidth) << u"x" << int(m.bmHeight)
                                << u", left out\n";
            delete_bitmap(mask_);
            has_alpha_ = false;
        }
    }
    const ce::HDC screen = ce::get_window_dc(0);
    // From here on only the scaled bitmaps remain.
    scale_bitmaps(screen);
    ce::release_dc(0, screen);
}

// Reps built later use the new source; cached ones keep what they loaded.
void set_image_source(ImageSource source) { kImageSource.get() = source; }

PictureRep::~PictureRep() {
    delete_bitmap(scaled_image_);
    delete_bitmap(image_);
    delete_bitmap(scaled_mask_);
    delete_bitmap(mask_);
}

ce::HBITMAP PictureRep::load_file(liba::ZipFile& archive, std::u16string_view file, int depth,
                                  PictureCharge& decoding) const {
    // In the archive, the image decoder is tried, then the plain BMP reader. A missing entry, or
    // one neither can read, falls back to a loose file beside the base path, but a refused charge
    // ends the search.
    if (archive.find_entry(file)) {
        if (!charge_decoding(decoding, archive)) return 0;
        if (const ce::HBITMAP bitmap = decode(archive, depth)) return bitmap;
        if (const ce::HBITMAP bitmap = read_plain_bmp(archive, file)) return bitmap;
    }
    os::File loose(os::join_path(os::path_directory(base_path_), file), os::File::kRead);
    return loose.good() && charge_decoding(decoding, loose) ? decode(loose, depth) : 0;
}

void PictureRep::scale_bitmaps(ce::HDC screen) {
    const ce::BITMAP b = describe(image_);
    os::Log::instance() << u"bmp: Width=" << int(b.bmWidth) << u" Height=" << int(b.bmHeight) << u" bmBitsPixel="
                        << int(b.bmBitsPixel) << u" bmPlanes=" << int(b.bmPlanes) << u"\n";
    const auto kept = [this](int width, int height) {
        // The scaled bitmaps stay charged while the rep lives; a negative side counts as 0.
        return kept_.add(std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)) * kKeptBytesPerPixel);
    };
    // A 40-pixel width at scale 1.5 becomes 60.
    const int w = int(width_ * scale_), h = int(height_ * scale_);
    scaled_image_ = kept(w, h) ? ce::create_compatible_bitmap(screen, w, h) : 0;
    bool made = scaled_image_ != 0;
    if (mask_) {
        const ce::BITMAP m = describe(mask_);
        os::Log::instance() << u"bitmap_info_a: bmBitsPixel=" << int(m.bmBitsPixel) << u" bmPlanes=" << int(m.bmPlanes)
                            << u"\n";
        const int mw = int(m.bmWidth * scale_), mh = int(m.bmHeight * scale_);
        // The mask is only made when the image was, and then only within the budget.
        scaled_mask_ = made && kept(mw, mh) ? ce::create_compatible_bitmap(screen, mw, mh) : 0;
        made = made && scaled_mask_ != 0;
    }
    if (made) {
        if (has_alpha_) {
            // An alpha mask is copied unchanged for blending.
            copy_scaled(scaled_mask_, mask_, scale_, ce::SRCCOPY);
            copy_scaled(scaled_image_, image_, scale_, ce::SRCCOPY);
        } else if (mask_) {
            // The image turns black where the picture is transparent, so it can be ORed
            // over a destination the inverted mask has cleared.
            copy_scaled(scaled_mask_, mask_, scale_, ce::NOTSRCCOPY);
            copy_scaled(scaled_image_, mask_, scale_, ce::SRCCOPY);
            // The mask copied in and then ANDed with the image leaves the image only where the
            // mask is white.
            copy_scaled(scaled_image_, image_, scale_, ce::SRCAND);
        } else {
            copy_scaled(scaled_image_, image_, scale_, ce::SRCCOPY);
        }
    } else {
        // If either bitmap is missing, both go and their charge is given back.
        delete_bitmap(scaled_image_);
        delete_bitmap(scaled_mask_);
        kept_.release();
    }
    // The originals are freed in every case.
    delete_bitmap(image_);
    delete_bitmap(mask_);
}

bool PictureRep::is_opaque(Point point, const Frame& frame, Point position, Point size) const {
    const auto source = map_point(frame, position, size, point);
    // A point outside the nine pieces is never opaque; with no mask, every point inside is.
    if (!source) return false;
    if (!scaled_mask_) return true;
    const Selected mask(scaled_mask_);
    const ce::COLORREF pixel = ce::get_pixel(mask.dc(), source->x, source->y);
    // With alpha, any nonzero pixel is opaque; otherwise any pixel but white in the inverted mask
    // is.
    return has_alpha_ ? pixel != 0 : pixel != 0xFFFFFF;
}

void PictureRep::draw(Canvas& canvas, Point from, Point to, const Frame& frame) const {
    const Point size{to.x - from.x, to.y - from.y};
    // An empty or inverted area draws nothing.
    if (!is_loaded() || size.x < 1 || size.y < 1) return;
    if (has_alpha_) {
        // With alpha, the canvas's pixels are read into a buffer, the picture is composed at the
        // same size and blended over them, and the result is copied back.
        DibBuffer back(canvas, from, size);
        DibBuffer picture(size);
        picture.compose(*this, frame, size);
        back.blend(picture);
        back.blit(canvas, from);
        return;
    }
    const Selected image(scaled_image_), mask(scaled_mask_);
    // Without alpha, the image and mask bitmaps are selected into DCs and drawn onto the canvas.
    draw_nine_part({canvas.dc(), image.dc(), mask.dc(), ce::SRCCOPY}, frame, from, size);
}

}  // namespace skinner
