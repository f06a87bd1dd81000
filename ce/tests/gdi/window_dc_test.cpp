// Window and screen DCs, painting, and screenshots.
#include <fstream>
#include <functional>

#include "ce/screenshot.h"
#include "gdi_fixture.h"

namespace gditest {
namespace {

// A window whose procedure calls `on` first; unhandled messages go to def_window_proc.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

// On WM_CREATE the creation parameter, the Handler pointer given to make_window, is stored in
// GWL_USERDATA. Every message then reads the pointer back. Only the pointer is kept, so the
// Handler must outlive the window. A null or empty Handler, or one that returns false, falls
// through to def_window_proc; otherwise r is the result.
LRESULT handler_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE)
        set_window_long(h, GWL_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams));
    auto* on = reinterpret_cast<Handler*>(get_window_long(h, GWL_USERDATA));
    LRESULT r = 0;
    if (on && *on && (*on)(h, m, w, l, r)) return r;
    return def_window_proc(h, m, w, l);
}

// The class is registered on every call. A parent makes the window a child, and its r is then
// relative to the parent.
HWND make_window(RECT r, Handler* on = nullptr, HWND parent = 0) {
    WNDCLASS wc;
    wc.lpfnWndProc = handler_proc;
    wc.lpszClassName = u"GdiTestWindow";
    register_class(&wc);
    return create_window_ex(0, u"GdiTestWindow", u"", WS_VISIBLE | (parent ? WS_CHILD : 0), r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent, 0, 0, on);
}

// A brush is created and deleted on every call, so no brush stays selected or leaks between fills.
void fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = create_solid_brush(c);
    fill_rect(dc, &r, b);
    delete_object(b);
}

// Every queued message is dispatched until the queue is empty, so queued paints run before the
// next check.
void drain() {
    MSG msg;
    while (peek_message(&msg, 0, 0, 0, PM_REMOVE)) dispatch_message(&msg);
}

TEST_F(GdiTest, WindowsDrawOnTheScreenInsideTheirVisiblePart) {
    run([&] {
        HWND below = make_window({10, 10, 50, 50});
        HWND child = make_window({0, 0, 10, 10}, nullptr, below);  // screen 10..20
        HWND above = make_window({30, 30, 70, 70});
        ASSERT_TRUE(below && child && above);
        HDC dc = get_dc(below);
        // The fill is far larger than the 40x40 window. The DC clips it to the window's visible
        // part, so the child and the window above stay white.
        fill(dc, {0, 0, 100, 100}, RGB(255, 0, 0));
        ScreenCapture cap = capture_screen(device());
        EXPECT_EQ(cap.width, 240);
        EXPECT_EQ(cap.height, 320);
        // Screen (25,25) lies in below (10..50) but not in the child (10..20) or in above
        // (30..70).
        EXPECT_EQ(cap.at(25, 25), 0xFF0000u);              // the window
        EXPECT_EQ(cap.at(15, 15), 0xFFFFFFu);              // its child
        EXPECT_EQ(cap.at(40, 40), 0xFFFFFFu);              // the window above it
        EXPECT_EQ(cap.at(55, 20), 0xFFFFFFu);              // outside it
        // get_pixel takes window coordinates: window (15,15) is screen (25,25), which is red.
        EXPECT_EQ(get_pixel(dc, 15, 15), RGB(255, 0, 0));  // window coordinates
        // Window (35,35) is screen (45,45), which lies under above. Reading it gives CLR_INVALID
        // rather than a colour.
        EXPECT_EQ(get_pixel(dc, 35, 35), CLR_INVALID);     // hidden by the window above

        // The screen DC reads back what windows drew.
        HDC screen = get_dc(0);
        Canvas copy(2, 1);
        // Screen pixels (24,24) and (25,24) are both red in below.
        bit_blt(copy.dc, 0, 0, 2, 1, screen, 24, 24, SRCCOPY);
        EXPECT_EQ(copy.at(0, 0), 0xFF0000u);
        EXPECT_EQ(get_device_caps(screen, HORZRES), 240);
        EXPECT_TRUE(gdi::is_display_dc(screen));
        EXPECT_FALSE(gdi::is_display_dc(copy.dc));
        int query = GETPOWERMANAGEMENT;
        // QUERYESCSUPPORT returns 1 when the escape in query is supported.
        EXPECT_EQ(ext_escape(screen, QUERYESCSUPPORT, sizeof query, &query, 0, nullptr), 1);
        EXPECT_EQ(release_dc(0, screen), 1);
        EXPECT_EQ(release_dc(below, dc), 1);

        // A DC of a destroyed window draws nothing and says so.
        HDC gone = get_dc(above);
        // The DC is still held when its window goes, and the calls below must fail on it.
        destroy_window(above);
        RECT r{0, 0, 5, 5};
        EXPECT_EQ(fill_rect(gone, &r, HBRUSH(get_stock_object(BLACK_BRUSH))), 0);
        EXPECT_FALSE(rectangle(gone, 0, 0, 5, 5));
        release_dc(0, gone);
    });
}

TEST_F(GdiTest, InvalidatingQueuesOnePaintWithTheUpdateRegion) {
    // The Handler captures these by reference and is declared outside run, so it lives as long as
    // the window.
    int paints = 0, erases = 0;
    RECT painted{};
    BOOL erase_flag = FALSE;
    Handler on = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (m == WM_ERASEBKGND) {
            ++erases;
            // For WM_ERASEBKGND, wParam is the DC. Returning 1 reports that the background was
            // erased.
            fill(HDC(w), {0, 0, 100, 100}, RGB(0, 0, 255));
            r = 1;
            return true;
        }
        if (m != WM_PAINT) return false;
        ++paints;
        PAINTSTRUCT ps;
        HDC dc = begin_paint(h, &ps);
        painted = ps.rcPaint;
        erase_flag = ps.fErase;
        // The fill covers far more than the window, but begin_paint's DC limits it to the update
        // region.
        fill(dc, {0, 0, 100, 100}, RGB(0, 255, 0));  // clipped to the update region
        end_paint(h, &ps);
        return true;
    };
    run([&] {
        HWND h = make_window({0, 0, 40, 40}, &on);
        drain();
        EXPECT_EQ(paints, 1);  // its first paint, being shown
        HDC blank = get_dc(h);
        // The window is reset to white, so the later capture shows only what this paint drew.
        fill(blank, {0, 0, 40, 40}, RGB(255, 255, 255));
        release_dc(h, blank);
        paints = erases = 0;
        RECT a{2, 2, 6, 6}, b{10, 10, 12, 12};
        // Only the first rectangle asks for erasing. The update region is the union, with bounds
        // (2,2)-(12,12), so u.right is 12.
        EXPECT_TRUE(invalidate_rect(h, &a, TRUE));
        EXPECT_TRUE(invalidate_rect(h, &b, FALSE));
        RECT u;
        EXPECT_TRUE(get_update_rect(h, &u, FALSE));
        EXPECT_EQ(u.right, 12);
        drain();
        EXPECT_EQ(paints, 1);
        // The two invalidations give one erase and one paint. fErase is FALSE because the
        // WM_ERASEBKGND handler returned 1.
        EXPECT_EQ(erases, 1);
        EXPECT_FALSE(erase_flag);
        EXPECT_EQ(painted.left, 2);
        EXPECT_EQ(painted.bottom, 12);
        ScreenCapture cap = capture_screen(device());
        // (3,3) lies in a and is green. (8,8) lies between the rectangles and stays white, so
        // painting followed the region and not its bounding box.
        EXPECT_EQ(cap.at(3, 3), 0x00FF00u);
        EXPECT_EQ(cap.at(8, 8), 0xFFFFFFu);  // between the two rectangles
        // end_paint validated the window, so no update rect is left.
        EXPECT_FALSE(get_update_rect(h, &u, FALSE));

        // Validated before the queue is read: the paint finds nothing to draw.
        invalidate_rect(h, nullptr, FALSE);
        validate_rect(h, nullptr);
        drain();
        // painted would still hold (2,2)-(12,12) if no paint ran, so this shows a WM_PAINT came
        // with an empty rcPaint.
        EXPECT_TRUE(painted.right == 0 && painted.bottom == 0);

        // update_window paints at once.
        paints = 0;
        invalidate_rect(h, &a, FALSE);
        EXPECT_TRUE(update_window(h));
        EXPECT_EQ(paints, 1);
        // A value that is not a window handle makes invalidate_rect fail.
        EXPECT_FALSE(invalidate_rect(0x7FFFFFF0u, nullptr, FALSE));

        // Exposing part of the screen repaints what shows there, with erasing.
        paints = erases = 0;
        // The window spans 0..40 at the screen origin, so exposing (30,30)-(100,100) invalidates
        // window (30,30)-(40,40), with erasing.
        gdi::expose(device(), RECT{30, 30, 100, 100});
        drain();
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(erases, 1);
        EXPECT_EQ(painted.left, 30);
        EXPECT_EQ(painted.right, 40);
    });
}

TEST_F(GdiTest, ScreenFollowsRotationAndSavesAsRgbPng) {
    // The orientation is set before capturing, so width and height swap to 320x240.
    set_display_orientation(device(), DMDO_90);
    ScreenCapture cap = capture_screen(device());
    EXPECT_EQ(cap.width, 320);
    EXPECT_EQ(cap.height, 240);
    run([] {
        HDC screen = get_dc(0);
        fill(screen, {0, 0, 10, 10}, RGB(255, 0, 0));
        release_dc(0, screen);
    });
    // A PNG starts with the 8-byte signature, then the IHDR length and type. Width and height
    // follow at bytes 16 and 20, then bit depth, colour type, compression, filter and interlace at
    // 24..28. 33 bytes cover the signature and the whole IHDR chunk with its CRC.
    const auto file = root() / "shot.png";
    std::string error;
    ASSERT_TRUE(save_screenshot(device(), file, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(33);
    in.read(reinterpret_cast<char*>(head.data()), 33);
    // The four bytes are put together most significant first, as PNG stores integers.
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 320);  // IHDR width, height
    EXPECT_EQ(be32(20), 240);
    EXPECT_EQ(head[24], 8);  // bit depth
    EXPECT_EQ(head[25], 2);  // RGB
    EXPECT_EQ(head[28], 0);  // not interlaced
    // A folder that does not exist makes saving fail and fills error.
    EXPECT_FALSE(save_screenshot(device(), root() / "no" / "such" / "dir.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gditest
