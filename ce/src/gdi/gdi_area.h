// Device-wide drawing state: the screen's pixels, GDI objects, device contexts,
// window update regions and the font cache.
//
// Locking: everything here is guarded by GdiArea::mu. The device lock
// (DeviceCore::mu) may be taken before it, never while holding it, so window
// geometry is read first and the drawing done after.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ce/gdi.h"
#include "gfx/font.h"
#include "gfx/raster.h"
#include "gfx/region.h"
#include "gfx/surface.h"
#include "kernel/core.h"

namespace ce::gdi {

struct Bitmap {
    std::vector<std::uint8_t> storage;  // the pixels the surface views
    gfx::Surface surface;
    bool dib = false;
};

enum class Kind { bitmap, brush, pen, font, region };

struct Object {
    Kind kind = Kind::brush;
    DWORD pid = 0;  // owner; 0 for stock objects and the host
    bool stock = false;
    std::shared_ptr<Bitmap> bitmap;
    gfx::Brush brush;
    gfx::Pen pen;
    int pen_style = PS_SOLID;
    COLORREF color = 0;
    LOGFONT logfont;
    std::shared_ptr<const gfx::Font> font;
    gfx::Region region;
};

enum class DcKind { screen, window, memory };

struct DcState {
    HBITMAP bitmap = 0;  // memory DCs
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    std::optional<gfx::Region> clip;  // DC coordinates; none: no clip
    COLORREF text = 0;
    COLORREF bk = 0x00FFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    gfx::Point pos;
};

struct Dc {
    DcKind kind = DcKind::memory;
    HWND hwnd = 0;
    DWORD pid = 0;
    DcState st;
    std::vector<DcState> saved;
    std::optional<gfx::Region> paint;  // begin_paint: the update region, DC coordinates
};

// A picture with its mask: pixels 0x00RRGGBB; mask pixels 0x00FFFFFF where
// transparent and 0 where opaque, so that mask AND then colour XOR draws it.
struct IconImage {
    gfx::Image color;
    gfx::Image mask;
};

struct ImageList {
    int cx = 0;
    int cy = 0;
    bool masked = false;
    DWORD pid = 0;
    std::vector<IconImage> images;
};

struct Update {
    gfx::Region region;  // client coordinates
    bool erase = false;
};

// Where a window is and what of it shows, read under the device lock.
struct WindowView {
    bool exists = false;
    gfx::Rect rect;       // screen coordinates
    gfx::Region visible;  // screen coordinates
};
// The window's place and visible part (no lock held on entry).
WindowView window_view(Device& device, HWND hwnd, bool with_visible = true);

class GdiArea : public DeviceArea {
public:
    explicit GdiArea(Device& device);
    void on_process_end(Process& p) override;

    Device& device;
    std::mutex mu;

    // ---- mu held
    std::unordered_map<HGDIOBJ, Object> objects;
    std::unordered_map<HDC, Dc> dcs;
    std::array<HGDIOBJ, SYSTEM_FONT + 1> stock{};
    HBITMAP stock_bitmap = 0;  // the 1x1 monochrome bitmap of fresh memory DCs
    // The look's objects, made on first use (style.cpp).
    std::map<int, HBRUSH> color_brushes;
    std::map<std::pair<int, bool>, HFONT> look_fonts;
    std::unordered_map<HWND, Update> updates;
    std::unordered_map<HICON, IconImage> icons;  // icons made here; the handles are the shell's
    std::unordered_map<HIMAGELIST, ImageList> image_lists;
    gfx::FontCache fonts;

    Object* find(HGDIOBJ h, Kind kind);
    Dc* find_dc(HDC h);
    // The screen, sized as the display is now (cleared to white when that changes).
    gfx::Surface& screen(int width, int height);
    gfx::Surface& screen_as_is() { return screen_; }
    // Whether a DC (current state or a saved one) holds the object.
    bool in_use(HGDIOBJ h) const;
    // The DC's selected object of that kind, or the default one when it is gone.
    const Object& selected(const Dc& dc, Kind kind);

private:
    std::vector<gfx::Pixel> screen_pixels_;
    gfx::Surface screen_;
};

// The calling thread's area, or nullptr outside any device.
GdiArea* current_area();
DWORD caller_pid();
// A new handle value (takes the device lock: do not hold GdiArea::mu).
std::uint32_t new_handle(GdiArea& a);
// A new DC with the default state; `paint` limits it to an update region.
HDC make_dc(GdiArea& a, DcKind kind, HWND hwnd, std::optional<gfx::Region> paint);
// Adds an object under a new handle; returns the handle.
HGDIOBJ add_object(GdiArea& a, Object object);

inline gfx::Rect to_rect(const RECT& r) { return gfx::bounded(gfx::Rect{r.left, r.top, r.right, r.bottom}); }
inline RECT to_RECT(const gfx::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
int region_type(const gfx::Region& r);

}  // namespace ce::gdi
