// Icons: pictures with masks behind the shell's icon handles.
#include "gdi/icons.h"

#include <cstdlib>
#include <functional>

#include "ce/kernel.h"
#include "ce/text.h"
#include "gdi/session.h"
#include "gfx/blit.h"
#include "gfx/picture/bmp_reader.h"

namespace ce::gdi {
namespace {

// The mask value of a transparent pixel: ANDing with white keeps the background.
constexpr gfx::Pixel kTransparent = 0x00FFFFFF;

// Whether the shell knows the handle; its record into *out.
bool shell_record(Device& d, HICON h, IconRecord* out) {
    // Takes the device lock, so callers must not hold GdiArea::mu here.
    IconTable& s = d.area<IconTable>();
    std::lock_guard lk(d.core().mu);
    auto it = s.icons.find(h);
    if (it == s.icons.end()) return false;
    if (out) *out = it->second;
    return true;
}

std::size_t kind_hash(std::u16string_view kind, int index) {
    // Mixes the index into the string hash, so one file with different icon indexes gets different
    // values.
    return std::hash<std::u16string_view>{}(kind) ^ (std::size_t(unsigned(index)) * 2654435761u);
}

gfx::Pixel kind_color(std::u16string_view kind, int index) {
    static constexpr gfx::Pixel colors[] = {0x3060C0, 0x30A050, 0xC08020, 0xA03090,
                                            0x2090A0, 0xC04040, 0x607080, 0x8060C0};
    // A negative index is a resource id; the stock warning and information icons get fixed
    // colours, and all other kinds pick one of the eight by hash.
    switch (-index) {  // the platform's stock icons
        case IDI_HAND:
            return 0xD02020;
        case IDI_QUESTION:
        case IDI_ASTERISK:
            return 0x2050D0;
        case IDI_EXCLAMATION:
            return 0xE0C020;
        default:
            break;
    }
    return colors[kind_hash(kind, index) % std::size(colors)];
}

// What a file's icon stands for: a module's own icons are its own, any other file
// shows the icon of its type.
std::u16string icon_kind(const std::u16string& source) {
    // Lowercased, so kinds ignore case; a dot counts only when no backslash follows it, so
    // "c:\dir.x\file" has no extension.
    const std::u16string lower = to_lower(source);
    const auto dot = lower.rfind(u'.');
    const std::u16string ext = dot == std::u16string::npos || lower.find(u'\\', dot) != std::u16string::npos
                                   ? std::u16string()
                                   : lower.substr(dot);
    // Executables, DLLs, shortcuts and system icons (empty source) keep their whole lowered path
    // as their kind; any other file shares its extension's kind, so "A.TXT" and "b.txt" both give
    // ".txt".
    if (ext == u".exe" || ext == u".dll" || ext == u".lnk" || source.empty()) return lower;
    return ext.empty() ? u"<none>" : ext;
}

// Icons are small: larger pictures are refused before any pixel memory is taken.
constexpr gfx::PictureLimits kIconLimits{256, 256, 256 * 256};

// One size of an icon resource with its transparency resolved; nullopt when its
// bytes do not decode or the mask's size differs from the picture's.
std::optional<IconImage> decode_icon(const IconResource::Image& src) {
    gfx::PictureResult color = gfx::read_bmp(src.color, kIconLimits);
    if (!color) return std::nullopt;
    gfx::PictureResult mask;
    if (!src.mask.empty()) {
        mask = gfx::read_bmp(src.mask, kIconLimits);
        // A mask that fails to decode or differs in size rejects this whole size.
        if (!mask || mask.image.width != color.image.width || mask.image.height != color.image.height)
            return std::nullopt;
    }
    const int w = color.image.width, h = color.image.height;
    IconImage img{std::move(color.image), gfx::Image(w, h, 0)};
    for (std::size_t i = 0; i < img.color.pixels.size(); ++i) {
        gfx::Pixel& c = img.color.pixels[i];
        // A pixel is clear when its alpha is below half, or when its mask pixel is bright: r+g+b
        // of at least 384 means an average of 128 or more.
        bool clear = gfx::alpha(c) < 0x80;
        if (!mask.image.pixels.empty()) {
            const gfx::Pixel m = mask.image.pixels[i];
            clear = clear || gfx::red(m) + gfx::green(m) + gfx::blue(m) >= 384;
        }
        // Transparent pixels are black in the picture, so that XOR leaves the background.
        c = clear ? 0 : c & 0x00FFFFFF;
        img.mask.pixels[i] = clear ? kTransparent : 0;
    }
    return img;
}

}  // namespace

std::optional<IconImage> resource_icon(const IconResource& res, int cx, int cy) {
    std::optional<IconImage> best;
    // Read only once `best` is set, so its starting value never decides.
    int best_distance = 0;
    for (const IconResource::Image& src : res.images) {
        std::optional<IconImage> img = decode_icon(src);
        if (!img) continue;
        if (cx <= 0 && cy <= 0) {  // no size asked for: the first one as it is
            best = std::move(img);
            break;
        }
        const int w = img->color.width, h = img->color.height;
        // Distance sums the absolute differences on the axes asked for; asked 24x24, sizes 16 and
        // 32 both score 16, and the tie below picks the 32.
        const int distance = (cx > 0 ? std::abs(w - cx) : 0) + (cy > 0 ? std::abs(h - cy) : 0);
        // Nearest wins; between equally near ones the larger, which scales down better.
        if (!best || distance < best_distance ||
            (distance == best_distance && w * h > best->color.width * best->color.height)) {
            best = std::move(img);
            best_distance = distance;
        }
    }
    if (!best) return std::nullopt;
    // An axis of 0 keeps the chosen image's own size on that axis; if both already match, scaled
    // returns a copy.
    return scaled(*best, cx > 0 ? cx : best->color.width, cy > 0 ? cy : best->color.height);
}

HICON add_icon(GdiArea& a, const IconRecord& rec, IconImage img) {
    IconTable& sa = a.device.area<IconTable>();
    // The device lock, then mu, in the order the locking rules require.
    std::lock_guard lk(a.device.core().mu);
    const HICON h = sa.add_icon(rec);
    std::lock_guard glk(a.mu);
    // Forget the pictures of icons the shell has let go of.
    std::erase_if(a.icons, [&](const auto& e) { return !sa.icons.count(e.first); });
    a.icons[h] = std::move(img);
    return h;
}

bool read_bitmap(GdiArea& a, HBITMAP h, gfx::Image& out) {
    // The caller holds mu, since find reads the object table.
    const Object* o = a.find(h, Kind::bitmap);
    if (!o) return false;
    const gfx::Surface& s = o->bitmap->surface;
    out = gfx::Image(s.width(), s.height());
    for (int y = 0; y < s.height(); ++y) {
        // Reads one row at a time into the picture at offset y*width.
        s.read(0, y, s.width(), &out.pixels[std::size_t(y) * std::size_t(s.width())]);
    }
    // Drops the top byte so pixels take the icon form 0x00RRGGBB.
    for (gfx::Pixel& p : out.pixels) p &= 0x00FFFFFF;
    return true;
}

IconImage placeholder_icon(std::u16string_view kind, int index, int size) {
    IconImage img{gfx::Image(size, size, 0), gfx::Image(size, size, 0)};
    // A framed square in the kind's colour with a mark in one quarter, so that
    // different kinds rarely look alike.
    const gfx::Pixel fill = kind_color(kind, index);
    // Dividing by 8 drops the three low bits that chose the fill among eight colours, so the
    // mark's shade and quarter vary apart from the fill.
    const std::size_t hash = kind_hash(kind, index) / 8;
    const gfx::Pixel mark = hash & 4 ? 0xFFFFFF : 0x000000;
    // Bit 0 puts the mark in the right half and bit 1 in the lower half; for size 32 (half 16,
    // margin 4) the mark spans 5 to 11 within its quarter on each axis.
    const int half = size / 2, mx = hash & 1 ? half : 0, my = hash & 2 ? half : 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            const bool corner = (x == 0 || x == size - 1) && (y == 0 || y == size - 1);
            const bool in_mark = x > mx + size / 8 && x < mx + half - size / 8 && y > my + size / 8 &&
                                 y < my + half - size / 8;
            // Only the four corners turn transparent; the mask starts at 0, so every other pixel
            // is opaque.
            if (corner)
                img.mask.at(x, y) = kTransparent;
            else
                img.color.at(x, y) = edge ? 0x303030 : in_mark ? mark : fill;
        }
    return img;
}

IconImage scaled(const IconImage& img, int cx, int cy) {
    // Same size: returns an unchanged copy.
    if (img.color.width == cx && img.color.height == cy) return img;
    IconImage out{gfx::Image(cx, cy), gfx::Image(cx, cy)};
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            // Nearest neighbour: the source index is x*w/cx rounded down; 32→16 takes columns 0,
            // 2, 4…, and 16→32 repeats each column twice.
            const int sx = x * img.color.width / cx, sy = y * img.color.height / cy;
            out.color.at(x, y) = img.color.at(sx, sy);
            out.mask.at(x, y) = img.mask.at(sx, sy);
        }
    return out;
}

std::optional<IconImage> icon_image(GdiArea& a, HICON h) {
    IconRecord rec;
    // The shell's record is checked first, with no mu held, keeping the lock order; a handle the
    // shell does not know gives nullopt even if its picture remains in a.icons.
    if (!shell_record(a.device, h, &rec)) return std::nullopt;
    {
        std::lock_guard lk(a.mu);
        // Returns a copy, so the picture can be drawn after mu is released.
        if (auto it = a.icons.find(h); it != a.icons.end()) return it->second;
    }
    // The placeholder takes the system icon metric for its size, or 32 when the metric is not
    // positive.
    const int size = get_system_metrics(rec.small ? SM_CXSMICON : SM_CXICON);
    return placeholder_icon(icon_kind(rec.source), rec.index, size > 0 ? size : 32);
}

bool draw_icon_image(HDC dc, IconImage img, int x, int y, int cx, int cy, UINT flags) {
    Session s(dc);
    if (!s) return false;
    gfx::Surface color = gfx::Surface::over(img.color), mask = gfx::Surface::over(img.mask);
    const int w = img.color.width, h = img.color.height;
    const gfx::Point p = s.t.to_surface(x, y);
    // DI_NORMAL holds both the mask and image bits; the image bit alone draws a plain copy that
    // ignores the mask.
    if ((flags & DI_NORMAL) == DI_IMAGE)
        return gfx::stretch_blt(*s.t.surface, p.x, p.y, cx, cy, &color, 0, 0, w, h, gfx::SRCCOPY, s.ctx);
    // The mask ANDed blacks out the opaque pixels and keeps the background under white; the colour
    // XORed, black where transparent, then leaves that background untouched.
    if (flags & DI_MASK) gfx::stretch_blt(*s.t.surface, p.x, p.y, cx, cy, &mask, 0, 0, w, h, gfx::SRCAND, s.ctx);
    if (flags & DI_IMAGE) gfx::stretch_blt(*s.t.surface, p.x, p.y, cx, cy, &color, 0, 0, w, h, gfx::SRCINVERT, s.ctx);
    return true;
}

}  // namespace ce::gdi

namespace ce {

HICON create_icon_indirect(const ICONINFO* info) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a) return 0;
    // A mask bitmap is required; the colour bitmap is optional.
    if (!info || !info->hbmMask) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    gdi::IconImage img;
    {
        // read_bitmap needs mu; it is released before add_icon, which takes the device lock first.
        std::lock_guard lk(a->mu);
        gfx::Image mask;
        if (!gdi::read_bitmap(*a, info->hbmMask, mask) ||
            (info->hbmColor && !gdi::read_bitmap(*a, info->hbmColor, img.color))) {
            set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
        if (!info->hbmColor) {
            // A monochrome icon: the AND mask above the XOR picture.
            const int h = mask.height / 2;
            img.color = gfx::Image(mask.width, h);
            std::copy(mask.pixels.begin() + std::ptrdiff_t(h) * mask.width,
                      mask.pixels.begin() + std::ptrdiff_t(2 * h) * mask.width, img.color.pixels.begin());
            mask.height = h;
            mask.pixels.resize(std::size_t(h) * std::size_t(mask.width));
        }
        // Mask and picture must match in size; a zero-sized picture is refused.
        if (mask.width != img.color.width || mask.height != img.color.height || img.color.pixels.empty()) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        img.mask = std::move(mask);
    }
    // A record with no source, index 0, not small, owned by the caller and not shared.
    return gdi::add_icon(*a, gdi::IconRecord{u"", 0, false, gdi::caller_pid(), false}, std::move(img));
}

BOOL draw_icon_ex(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
    gdi::GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::optional<gdi::IconImage> img = gdi::icon_image(*a, icon);
    if (!img) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A size of zero or less takes the icon's own.
    if (cx <= 0) cx = img->color.width;
    if (cy <= 0) cy = img->color.height;
    // Flags of 0 draw as DI_NORMAL.
    return gdi::draw_icon_image(dc, std::move(*img), x, y, cx, cy, flags ? flags : DI_NORMAL) ? TRUE : FALSE;
}

}  // namespace ce
