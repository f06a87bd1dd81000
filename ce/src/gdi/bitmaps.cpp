// Bitmaps: device-dependent ones, DIB sections whose bits the program shares,
// module bitmap resources, and single pixels.
#include <any>
#include <cstring>

#include "ce/kernel.h"
#include "gdi/gdi_area.h"
#include "gdi/session.h"
#include "gfx/picture/bmp_reader.h"
#include "gfx/shapes.h"

namespace ce {
using gdi::GdiArea;
using gdi::Kind;
using gdi::Object;

namespace {

// Larger bitmaps are refused before memory is taken (64 MiB of 32-bit pixels).
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 24;
// Each side is capped at 32768 pixels, and kMaxPixels caps the area as well: 32768x512 is exactly
// 2^24 pixels and passes, while 32768x513 fails.
constexpr int kMaxSide = 1 << 15;

// The sides are taken as 64-bit values, so w * h cannot overflow before the comparison. Zero and
// negative sides fail here, so a caller that allows an empty size must handle it before calling.
bool size_ok(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// The pixels are zero-filled, with row_bytes(format, w) bytes per row and h rows. The surface
// points into storage, so the Bitmap owns its pixels for as long as the object lives. When `bits`
// is given it receives the storage address, which the caller may write through after return.
// add_object records the caller's pid with the object.
HBITMAP add_bitmap(GdiArea& a, int w, int h, gfx::Format format, bool top_down, std::vector<gfx::Pixel> palette,
                   bool dib, void** bits) {
    auto b = std::make_shared<gdi::Bitmap>();
    b->storage.assign(gfx::row_bytes(format, w) * std::size_t(h), 0);
    b->surface = gfx::Surface(b->storage.data(), w, h, format, top_down, std::move(palette));
    b->dib = dib;
    if (bits) *bits = b->storage.data();
    Object o;
    o.kind = Kind::bitmap;
    o.bitmap = std::move(b);
    return gdi::add_object(a, std::move(o));
}

// Sets the thread's last error and returns the null handle, so each failure path is a single
// return.
HBITMAP fail(DWORD error) {
    set_last_error(error);
    return 0;
}

}  // namespace

HBITMAP create_compatible_bitmap(HDC h, int width, int height) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    // Only negative sizes are errors here; zero sizes are handled further down, after the DC has
    // been checked.
    if (width < 0 || height < 0) return fail(ERROR_INVALID_PARAMETER);
    gfx::Format format = gfx::Format::argb32;
    {
        std::lock_guard lk(a->mu);
        const gdi::Dc* dc = a->find_dc(h);
        if (!dc) return fail(ERROR_INVALID_HANDLE);
        // A memory DC takes the format of its selected bitmap. If nothing was selected, selected()
        // falls back to the stock 1x1 mono bitmap. Screen and window DCs keep argb32.
        if (dc->kind == gdi::DcKind::memory) format = a->selected(*dc, Kind::bitmap).bitmap->surface.format();
    }
    // An empty size gives a 1x1 monochrome bitmap, as on the platform.
    if (width == 0 || height == 0) return add_bitmap(*a, 1, 1, gfx::Format::mono1, true, {}, false, nullptr);
    // A size beyond the limits is reported as ERROR_NOT_ENOUGH_MEMORY, not as a bad parameter.
    if (!size_ok(width, height)) return fail(ERROR_NOT_ENOUGH_MEMORY);
    // An indexed format other than mono1, such as a selected DIB section's index4 or index8,
    // becomes argb32, so the new bitmap carries no palette.
    if (gfx::is_indexed(format) && format != gfx::Format::mono1) format = gfx::Format::argb32;
    return add_bitmap(*a, width, height, format, true, {}, false, nullptr);
}

HBITMAP create_bitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    // Only one plane at 1 or 32 bits per pixel is accepted. This check also refuses any empty
    // size, unlike create_compatible_bitmap.
    if (planes != 1 || (bpp != 1 && bpp != 32) || !size_ok(width, height)) return fail(ERROR_INVALID_PARAMETER);
    const gfx::Format format = bpp == 1 ? gfx::Format::mono1 : gfx::Format::argb32;
    void* mem = nullptr;
    HBITMAP hb = add_bitmap(*a, width, height, format, true, {}, false, &mem);
    if (hb && bits) {
        // The caller's rows are padded to 2 bytes; ours to 4.
        const std::size_t in_row = (std::size_t(width) * bpp + 15) / 16 * 2;
        const std::size_t out_row = gfx::row_bytes(format, width);
        // The handle is already in the object table when the rows are copied, so the copy runs
        // under the area lock.
        std::lock_guard lk(a->mu);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(mem) + std::size_t(y) * out_row,
                        static_cast<const std::uint8_t*>(bits) + std::size_t(y) * in_row, in_row);
    }
    return hb;
}

HBITMAP create_dib_section(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // `bits` is cleared first so that every failure path leaves it null.
    if (bits) *bits = nullptr;
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    if (!info || usage != DIB_RGB_COLORS) return fail(ERROR_INVALID_PARAMETER);
    const BITMAPINFOHEADER& hd = info->bmiHeader;
    // A negative biHeight marks a top-down DIB. The magnitude is taken in 64 bits, so negating the
    // most negative LONG cannot overflow.
    const std::int64_t height = hd.biHeight < 0 ? -std::int64_t(hd.biHeight) : hd.biHeight;
    if (hd.biSize < sizeof(BITMAPINFOHEADER) || hd.biPlanes != 1 || !size_ok(hd.biWidth, height))
        return fail(ERROR_INVALID_PARAMETER);
    // The colour table, or the three BI_BITFIELDS masks, start biSize bytes after the header's
    // start, so a longer header is skipped.
    const auto* extra = reinterpret_cast<const std::uint8_t*>(info) + hd.biSize;
    gfx::Format format;
    std::vector<gfx::Pixel> palette;
    const bool fields = hd.biCompression == BI_BITFIELDS;
    if (hd.biCompression != BI_RGB && !fields) return fail(ERROR_INVALID_PARAMETER);
    DWORD masks[3] = {};
    // The masks are read only for BI_BITFIELDS; otherwise they stay zero.
    if (fields) std::memcpy(masks, extra, sizeof masks);
    switch (hd.biBitCount) {
        case 1:
        case 4:
        case 8: {
            if (fields) return fail(ERROR_INVALID_PARAMETER);
            format = hd.biBitCount == 1   ? gfx::Format::mono1
                     : hd.biBitCount == 4 ? gfx::Format::index4
                                          : gfx::Format::index8;
            const DWORD most = 1u << hd.biBitCount;
            // Worked examples at 8 bpp: biClrUsed 16 reads 16 entries, while biClrUsed 0 or 300
            // reads all 256.
            const DWORD n = hd.biClrUsed && hd.biClrUsed < most ? hd.biClrUsed : most;
            const auto* table = reinterpret_cast<const RGBQUAD*>(extra);
            for (DWORD i = 0; i < n; ++i)
                palette.push_back(gfx::make_pixel(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0));
            break;
        }
        case 16:
            // At 16 bpp, BI_RGB means 5-5-5. With BI_BITFIELDS, only the 5-5-5 or 5-6-5 masks are
            // accepted.
            if (!fields || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F))
                format = gfx::Format::rgb555;
            else if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
                format = gfx::Format::rgb565;
            else
                return fail(ERROR_INVALID_PARAMETER);
            break;
        case 24:
            if (fields) return fail(ERROR_INVALID_PARAMETER);
            format = gfx::Format::rgb24;
            break;
        case 32:
            // At 32 bpp, BI_BITFIELDS is accepted only with the standard 8-8-8 masks.
            if (fields && !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF))
                return fail(ERROR_INVALID_PARAMETER);
            format = gfx::Format::argb32;
            break;
        default:
            return fail(ERROR_INVALID_PARAMETER);
    }
    // Top-down follows the sign of biHeight. dib = true lets get_object report the bits, and
    // `bits` receives the pixel storage.
    return add_bitmap(*a, hd.biWidth, int(height), format, hd.biHeight < 0, std::move(palette), true, bits);
}

HBITMAP load_bitmap(HINSTANCE instance, int id) {
    GdiArea* a = gdi::current_area();
    // A calling thread is required. Without one the call returns 0 and sets no error.
    if (!a || !this_thread_or_null()) return 0;
    const std::any* res = find_resource(instance, RT_BITMAP, id);
    // The pointer form of any_cast yields null when the resource holds something other than a
    // BitmapResource.
    const auto* bmp = res ? std::any_cast<BitmapResource>(res) : nullptr;
    if (!bmp) return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    gfx::PictureResult pic = gfx::read_bmp(bmp->bmp);
    if (!pic) return fail(ERROR_BAD_FORMAT);
    void* mem = nullptr;
    // The result is always a top-down argb32 bitmap, whatever the source file's depth.
    HBITMAP hb = add_bitmap(*a, pic.image.width, pic.image.height, gfx::Format::argb32, true, {}, false, &mem);
    if (hb) {
        // Pixels of device bitmaps carry no alpha: colour comparisons see RGB only.
        auto* out = static_cast<gfx::Pixel*>(mem);
        std::lock_guard lk(a->mu);
        // The read pixels are copied in order, with the alpha byte cleared.
        for (std::size_t i = 0; i < pic.image.pixels.size(); ++i) out[i] = pic.image.pixels[i] & 0x00FFFFFF;
    }
    return hb;
}

COLORREF get_pixel(HDC dc, int x, int y) {
    gdi::Session s(dc);
    if (!s) return CLR_INVALID;
    // The point is mapped from DC to surface coordinates. visible() then decides whether it lies
    // inside the surface and the clip.
    const gfx::Point p = s.t.to_surface(x, y);
    if (!s.t.visible(p.x, p.y)) return CLR_INVALID;
    return gfx::to_colorref(s.t.surface->get(p.x, p.y) & 0x00FFFFFF);
}

COLORREF set_pixel(HDC dc, int x, int y, COLORREF color) {
    gdi::Session s(dc);
    if (!s) return CLR_INVALID;
    const gfx::Point p = s.t.to_surface(x, y);
    if (!s.t.visible(p.x, p.y)) return CLR_INVALID;
    // The returned colour is read back from the surface after the write, so it is what was stored,
    // which may differ from `color`.
    gfx::set_pixel(*s.t.surface, p.x, p.y, gfx::from_colorref(color), s.ctx);
    return gfx::to_colorref(s.t.surface->get(p.x, p.y) & 0x00FFFFFF);
}

}  // namespace ce
