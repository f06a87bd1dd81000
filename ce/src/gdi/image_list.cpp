// Image lists: numbered pictures of one size with their masks.
#include <algorithm>

#include "ce/kernel.h"
#include "gdi/icons.h"

namespace ce {
using gdi::GdiArea;
using gdi::IconImage;
using gdi::ImageList;

namespace {

// The largest side accepted for an image list's pictures.
constexpr int kMaxSide = 256;

// Runs f(list) with the area's lock held; `bad` for an unknown list.
template <class T, class F>
T with_list(HIMAGELIST h, T bad, F&& f) {
    GdiArea* a = gdi::current_area();
    if (!a) return bad;
    // f runs with mu held, so it must not take the device lock.
    std::lock_guard lk(a->mu);
    auto it = a->image_lists.find(h);
    if (it == a->image_lists.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return bad;
    }
    return f(*a, it->second);
}

// Cuts the image (and mask, may be 0) into cx-wide pictures. Empty on failure.
std::vector<IconImage> slices(GdiArea& a, const ImageList& list, HBITMAP image, HBITMAP mask) {
    gfx::Image color, m;
    // mu is already held by with_list, as read_bitmap requires.
    if (!gdi::read_bitmap(a, image, color) || (mask && !gdi::read_bitmap(a, mask, m))) return {};
    // The bitmap must hold at least one whole picture.
    if (color.width < list.cx || color.height < list.cy) return {};
    // The mask must cover the whole colour bitmap.
    if (mask && (m.width < color.width || m.height < color.height)) return {};
    std::vector<IconImage> out;
    // Cuts as many whole cx-wide pictures as fit from the left; a 50-wide bitmap with cx 16 gives
    // 3, dropping the last 2 columns, and rows below cy are ignored.
    for (int left = 0; left + list.cx <= color.width; left += list.cx) {
        IconImage img{gfx::Image(list.cx, list.cy), gfx::Image(list.cx, list.cy)};
        for (int y = 0; y < list.cy; ++y)
            for (int x = 0; x < list.cx; ++x) {
                img.color.at(x, y) = color.at(left + x, y);
                // Without a mask every pixel is opaque (mask 0).
                img.mask.at(x, y) = mask ? m.at(left + x, y) : 0;
            }
        out.push_back(std::move(img));
    }
    return out;
}

bool valid(const ImageList& list, int index) { return index >= 0 && index < int(list.images.size()); }

}  // namespace

HIMAGELIST image_list_create(int cx, int cy, UINT flags, int initial, int) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // new_handle takes the device lock, so it runs before mu is taken.
    const HIMAGELIST h = gdi::new_handle(*a);
    std::lock_guard lk(a->mu);
    ImageList& list = a->image_lists[h];
    list.cx = cx;
    list.cy = cy;
    // Decides whether image_list_draw draws through the mask.
    list.masked = flags & ILC_MASK;
    list.pid = gdi::caller_pid();
    // The reservation is clamped to 0..64, so a negative or huge count reserves little.
    list.images.reserve(std::size_t(std::clamp(initial, 0, 64)));
    return h;
}

BOOL image_list_destroy(HIMAGELIST h) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    // An unknown handle returns FALSE without setting a last error.
    return a->image_lists.erase(h) ? TRUE : FALSE;
}

int image_list_get_image_count(HIMAGELIST h) {
    return with_list(h, 0, [](GdiArea&, ImageList& l) { return int(l.images.size()); });
}

BOOL image_list_get_icon_size(HIMAGELIST h, int* cx, int* cy) {
    return with_list(h, FALSE, [&](GdiArea&, ImageList& l) {
        if (cx) *cx = l.cx;
        if (cy) *cy = l.cy;
        return TRUE;
    });
}

int image_list_add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    return with_list(h, -1, [&](GdiArea& a, ImageList& l) {
        std::vector<IconImage> add = slices(a, l, image, mask);
        if (add.empty()) return -1;
        // Returns the index of the first picture added.
        const int first = int(l.images.size());
        std::move(add.begin(), add.end(), std::back_inserter(l.images));
        return first;
    });
}

int image_list_add_masked(HIMAGELIST h, HBITMAP image, COLORREF mask_color) {
    // The key is compared with read_bitmap's 0x00RRGGBB pixels, so the COLORREF's top byte is
    // dropped before conversion.
    const gfx::Pixel key = gfx::from_colorref(mask_color & 0xFFFFFF);
    return with_list(h, -1, [&](GdiArea& a, ImageList& l) {
        std::vector<IconImage> add = slices(a, l, image, 0);
        if (add.empty()) return -1;
        for (IconImage& img : add)
            for (std::size_t i = 0; i < img.color.pixels.size(); ++i)
                if (img.color.pixels[i] == key) img.color.pixels[i] = 0, img.mask.pixels[i] = 0x00FFFFFF;
        const int first = int(l.images.size());
        std::move(add.begin(), add.end(), std::back_inserter(l.images));
        return first;
    });
}

BOOL image_list_replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
    return with_list(h, FALSE, [&](GdiArea& a, ImageList& l) {
        if (!valid(l, index)) return FALSE;
        std::vector<IconImage> add = slices(a, l, image, mask);
        if (add.empty()) return FALSE;
        // Only the first slice is used; any further pictures in the bitmap are ignored.
        l.images[std::size_t(index)] = std::move(add.front());
        return TRUE;
    });
}

int image_list_replace_icon(HIMAGELIST h, int index, HICON icon) {
    GdiArea* a = gdi::current_area();
    if (!a) return -1;
    std::optional<IconImage> img = gdi::icon_image(*a, icon);
    if (!img) {
        set_last_error(ERROR_INVALID_HANDLE);
        return -1;
    }
    return with_list(h, -1, [&](GdiArea&, ImageList& l) {
        // An index of -1 appends; any other index must already exist.
        if (index != -1 && !valid(l, index)) return -1;
        // The icon is scaled to the list's picture size.
        IconImage fitted = gdi::scaled(*img, l.cx, l.cy);
        if (index == -1) {
            l.images.push_back(std::move(fitted));
            return int(l.images.size()) - 1;
        }
        l.images[std::size_t(index)] = std::move(fitted);
        return index;
    });
}

BOOL image_list_remove(HIMAGELIST h, int index) {
    return with_list(h, FALSE, [&](GdiArea&, ImageList& l) {
        // An index of -1 empties the list.
        if (index == -1) {
            l.images.clear();
            return TRUE;
        }
        if (!valid(l, index)) return FALSE;
        // Later pictures move down one index.
        l.images.erase(l.images.begin() + index);
        return TRUE;
    });
}

BOOL image_list_copy(HIMAGELIST dst_list, int dst, HIMAGELIST src_list, int src, UINT flags) {
    // Copies only within one list; two different lists are refused with ERROR_INVALID_PARAMETER.
    if (dst_list != src_list) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return with_list(dst_list, FALSE, [&](GdiArea&, ImageList& l) {
        if (!valid(l, dst) || !valid(l, src)) return FALSE;
        if (flags & ILCF_SWAP)
            std::swap(l.images[std::size_t(dst)], l.images[std::size_t(src)]);
        else
            l.images[std::size_t(dst)] = l.images[std::size_t(src)];
        return TRUE;
    });
}

BOOL image_list_draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::optional<IconImage> img;
    bool masked = true;
    {
        std::lock_guard lk(a->mu);
        if (auto it = a->image_lists.find(h); it != a->image_lists.end()) {
            // A known list with a bad index fails without setting a last error.
            if (!valid(it->second, index)) return FALSE;
            img = it->second.images[std::size_t(index)];
            // Drawn through the mask when the list was created masked or ILD_TRANSPARENT is asked
            // for.
            masked = it->second.masked || (style & ILD_TRANSPARENT);
        }
    }
    // Not a list of the area: it can only be the shell's system image list.
    if (!img) {
        // The shell's system image list: a placeholder for each kind of file.
        gdi::IconTable& sa = a->device.area<gdi::IconTable>();
        std::lock_guard lk(a->device.core().mu);
        // An image_list of 0 means no system list exists, so every handle is refused.
        if (!sa.image_list || h != sa.image_list) {
            set_last_error(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Finds the kind that owns this index and draws its 32-pixel placeholder with icon index
        // 0.
        for (const auto& [kind, i] : sa.image_indexes)
            if (i == index) img = gdi::placeholder_icon(kind, 0, 32);
        if (!img) return FALSE;
    }
    const int w = img->color.width, hgt = img->color.height;
    // Drawn at the picture's own size.
    return gdi::draw_icon_image(dc, std::move(*img), x, y, w, hgt, masked ? DI_NORMAL : DI_IMAGE) ? TRUE : FALSE;
}

}  // namespace ce
