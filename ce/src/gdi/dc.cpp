// Device contexts: making and freeing them, saved states, selecting objects,
// object descriptions and device capabilities.
#include <cstring>

#include "ce/kernel.h"
#include "gdi/dc_entry.h"
#include "gdi/gdi_area.h"
#include "system/system_area.h"

namespace ce {
using gdi::Dc;
using gdi::DcKind;
using gdi::GdiArea;
using gdi::Kind;
using gdi::Object;

namespace gdi {

// The handle is taken under the device core lock, and screen and window DCs are also recorded with
// their pid in SystemArea. The DC itself is then built under the area lock. The two locks are
// taken one after the other, never together. A new DC starts with the black pen, white brush and
// system font; a memory DC also gets the stock 1x1 mono bitmap.
HDC make_dc(GdiArea& a, DcKind kind, HWND hwnd, std::optional<gfx::Region> paint) {
    HDC h = 0;
    {
        // Display DCs are known to the display's escapes too.
        sys::SystemArea& sa = a.device.area<sys::SystemArea>();
        std::lock_guard lk(a.device.core().mu);
        h = a.device.core().new_handle_value();
        if (kind != DcKind::memory) sa.dcs[h] = caller_pid();
    }
    std::lock_guard lk(a.mu);
    Dc dc;
    dc.kind = kind;
    dc.hwnd = hwnd;
    dc.pid = caller_pid();
    dc.st.pen = a.stock[BLACK_PEN];
    dc.st.brush = a.stock[WHITE_BRUSH];
    dc.st.font = a.stock[SYSTEM_FONT];
    if (kind == DcKind::memory) dc.st.bitmap = a.stock_bitmap;
    // This is nullopt for DCs from get_dc.
    dc.paint = std::move(paint);
    a.dcs[h] = std::move(dc);
    return h;
}

bool is_display_dc(HDC h) {
    GdiArea* a = current_area();
    if (!a) return false;
    std::lock_guard lk(a->mu);
    const Dc* dc = a->find_dc(h);
    // An unknown handle counts as not a display DC.
    return dc && dc->kind != DcKind::memory;
}

}  // namespace gdi

HDC get_dc(HWND hwnd) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    // A null hwnd gives a screen DC. A non-null one must name an existing window.
    if (hwnd && !is_window(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return gdi::make_dc(*a, hwnd ? DcKind::window : DcKind::screen, hwnd, std::nullopt);
}

// The window argument is ignored: the DC is simply deleted, and the result is 1 or 0.
int release_dc(HWND, HDC dc) { return delete_dc(dc) ? 1 : 0; }

int get_device_caps(HDC h, int index) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    {
        std::lock_guard lk(a->mu);
        // Only the DC's existence is checked. Every DC, memory DCs included, reports the screen's
        // capabilities.
        if (!a->find_dc(h)) return 0;
    }
    const ScreenInfo s = screen_info(a->device);
    const PlatformProfile& prof = a->device.profile();
    // Converts pixels to millimetres at logical_dpi using integer division. For example, 240 px at
    // 96 dpi gives 60960 / 960 = 63 mm.
    auto mm = [&](int px) { return px * 254 / (prof.logical_dpi * 10); };
    switch (index) {
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZSIZE:
            return mm(s.width);
        case VERTSIZE:
            return mm(s.height);
        case HORZRES:
            return s.width;
        case VERTRES:
            return s.height;
        case BITSPIXEL:
            return prof.bits_per_pixel;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // Up to 8 bits per pixel this is 2^bpp, so 8 bpp gives 256. Deeper screens report -1.
            return prof.bits_per_pixel <= 8 ? 1 << prof.bits_per_pixel : -1;
        case RASTERCAPS:
            return 0x0001 | 0x0008 | 0x0800;  // RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT
        case LOGPIXELSX:
        case LOGPIXELSY:
            return prof.logical_dpi;
        default:
            return 0;
    }
}

HDC get_window_dc(HWND hwnd) { return get_dc(hwnd); }

// The argument DC is ignored.
HDC create_compatible_dc(HDC) {
    GdiArea* a = gdi::current_area();
    return a ? gdi::make_dc(*a, DcKind::memory, 0, std::nullopt) : 0;
}

// The DC is first erased from the system table, which does nothing for memory DCs, and then from
// the area table. Only the area table decides the result and the error. Objects that were selected
// become deletable once no other DC holds them.
BOOL delete_dc(HDC h) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    {
        sys::SystemArea& sa = a->device.area<sys::SystemArea>();
        std::lock_guard lk(a->device.core().mu);
        sa.dcs.erase(h);
    }
    std::lock_guard lk(a->mu);
    if (!a->dcs.erase(h)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int save_dc(HDC h) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    std::lock_guard lk(a->mu);
    Dc* dc = a->find_dc(h);
    if (!dc) return 0;
    // A copy of the current state is pushed, and the new depth is returned, so the first save
    // returns 1.
    dc->saved.push_back(dc->st);
    return int(dc->saved.size());
}

BOOL restore_dc(HDC h, int saved) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Dc* dc = a->find_dc(h);
    if (!dc) return FALSE;
    const int depth = int(dc->saved.size());
    // A negative level counts back from the newest save, for example -1 at depth 3 is level 3.
    // That level becomes current, and it and every later save are dropped, so restoring 2 from
    // depth 3 leaves depth 1.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth) return FALSE;
    dc->st = std::move(dc->saved[std::size_t(level - 1)]);
    dc->saved.resize(std::size_t(level - 1));
    return TRUE;
}

HGDIOBJ get_stock_object(int index) {
    GdiArea* a = gdi::current_area();
    // Indexes in range whose stock slot was never filled return 0.
    if (!a || index < 0 || index >= int(a->stock.size())) return 0;
    return a->stock[std::size_t(index)];
}

HGDIOBJ select_object(HDC h, HGDIOBJ object) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    std::unique_lock lk(a->mu);
    Dc* dc = a->find_dc(h);
    auto it = a->objects.find(object);
    if (!dc || it == a->objects.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    Object& o = it->second;
    auto swap = [](HGDIOBJ& slot, HGDIOBJ value) {
        HGDIOBJ old = slot;
        slot = value;
        return old;
    };
    switch (o.kind) {
        case Kind::pen:
            // Pens, brushes and fonts return the handle they replace.
            return swap(dc->st.pen, object);
        case Kind::brush:
            return swap(dc->st.brush, object);
        case Kind::font:
            return swap(dc->st.font, object);
        case Kind::region:
            // The clip takes a copy of the region, so later changes to that region object leave
            // the DC unaffected. The region type, not a handle, is returned.
            dc->st.clip = o.region;
            return HGDIOBJ(gdi::region_type(o.region));
        case Kind::bitmap: {
            // Bitmaps go only into memory DCs. Otherwise the call returns 0 and sets no error.
            if (dc->kind != DcKind::memory) return 0;
            // A bitmap is selected into one DC at a time (stock ones into any).
            if (!o.stock)
                for (const auto& [other, d] : a->dcs)
                    if (other != h && d.st.bitmap == object) return 0;
            // Selecting a bitmap drops any clip.
            dc->st.clip.reset();
            return swap(dc->st.bitmap, object);
        }
    }
    return 0;
}

HGDIOBJ get_current_object(HDC h, UINT type) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    std::lock_guard lk(a->mu);
    const Dc* dc = a->find_dc(h);
    if (!dc) return 0;
    switch (type) {
        case OBJ_PEN:
            return dc->st.pen;
        case OBJ_BRUSH:
            return dc->st.brush;
        case OBJ_FONT:
            return dc->st.font;
        case OBJ_BITMAP:
            // Any other type returns 0.
            return dc->st.bitmap;
        default:
            return 0;
    }
}

BOOL delete_object(HGDIOBJ object) {
    GdiArea* a = gdi::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    auto it = a->objects.find(object);
    if (it == a->objects.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deleting a stock object reports success but leaves the object in place.
    if (it->second.stock) return TRUE;
    // An object held by any DC, in its current or any saved state, is kept, and FALSE is returned
    // with no error set.
    if (a->in_use(object)) return FALSE;
    a->objects.erase(it);
    return TRUE;
}

int get_object(HGDIOBJ object, int size, void* out) {
    GdiArea* a = gdi::current_area();
    if (!a) return 0;
    std::lock_guard lk(a->mu);
    auto it = a->objects.find(object);
    if (it == a->objects.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    const Object& o = it->second;
    auto give = [&](const auto& value) {
        const int n = int(sizeof value);
        // A null `out` returns the size needed, without copying anything.
        if (!out) return n;
        if (size < n) {
            set_last_error(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(out, &value, sizeof value);
        return n;
    };
    switch (o.kind) {
        case Kind::bitmap: {
            const gfx::Surface& s = o.bitmap->surface;
            BITMAP bm;
            bm.bmWidth = s.width();
            bm.bmHeight = s.height();
            bm.bmWidthBytes = LONG(s.stride());
            bm.bmBitsPixel = WORD(gfx::bits_per_pixel(s.format()));
            // bmBits is reported only for DIB sections.
            bm.bmBits = o.bitmap->dib ? s.bits() : nullptr;
            return give(bm);
        }
        case Kind::font:
            return give(o.logfont);
        // Pens, brushes and regions are not described, and give ERROR_INVALID_PARAMETER.
        default:
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

}  // namespace ce
