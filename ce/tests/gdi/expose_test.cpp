// What shows on the screen as windows come, go and cover each other: every window a
// change uncovers paints itself again, and a new window paints itself at once.
#include "ce/dialog.h"
#include "ce/screenshot.h"
#include "gdi_fixture.h"
#include "testing/test_window.h"

namespace gditest {
namespace {

// A window painting its whole client area in one colour (its GWL_USERDATA).
LRESULT solid_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) set_window_long(h, GWL_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams));
    if (m != WM_PAINT) return def_window_proc(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = begin_paint(h, &ps);
    RECT all{0, 0, 240, 320};
    HBRUSH b = create_solid_brush(COLORREF(get_window_long(h, GWL_USERDATA)));
    fill_rect(dc, &all, b);
    delete_object(b);
    end_paint(h, &ps);
    return 0;
}

HWND solid(COLORREF colour, RECT r, DWORD style = WS_VISIBLE, HWND parent = 0) {
    WNDCLASS wc;
    wc.lpfnWndProc = solid_proc;
    wc.lpszClassName = u"SolidWindow";
    register_class(&wc);
    return create_window_ex(0, u"SolidWindow", u"", style | (parent ? WS_CHILD : 0), r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, 0, 0, reinterpret_cast<void*>(std::uintptr_t(colour)));
}

void drain() {
    MSG msg;
    while (peek_message(&msg, 0, 0, 0, PM_REMOVE)) dispatch_message(&msg);
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(GdiTest, NewVisibleWindowsPaintThemselvesWithoutBeingUncovered) {
    run([&] {
        HWND back = solid(RGB(255, 0, 0), {0, 0, 200, 200});
        drain();
        EXPECT_EQ(capture_screen(device()).at(100, 100), kRed);
        solid(RGB(0, 0, 255), {50, 50, 150, 150}, WS_VISIBLE, back);
        solid(RGB(0, 255, 0), {150, 150, 220, 220});
        drain();
        const ScreenCapture cap = capture_screen(device());
        EXPECT_EQ(cap.at(100, 100), kBlue);   // a child made visible
        EXPECT_EQ(cap.at(210, 210), kGreen);  // a top-level window in front
        EXPECT_EQ(cap.at(20, 20), kRed);
    });
}

// A modal dialog ends from a posted message once it shows.
BOOL ending_proc(HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) post_message(h, WM_USER, 0, 0);
    if (m == WM_USER) end_dialog(h, 1);
    return FALSE;
}

TEST_F(GdiTest, WhatAClosedDialogCoveredPaintsAgain) {
    run([&] {
        HWND back = solid(RGB(255, 0, 0), {0, 0, 240, 300});
        solid(RGB(0, 0, 255), {20, 20, 120, 120}, WS_VISIBLE, back);
        drain();
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
        t.x = 10;
        t.y = 10;
        t.cx = 120;
        t.cy = 120;
        EXPECT_EQ(dialog_box_indirect_param(0, &t, back, ending_proc, 0), 1);
        drain();
        const ScreenCapture cap = capture_screen(device());
        EXPECT_EQ(cap.at(30, 30), kBlue);
        EXPECT_EQ(cap.at(150, 150), kRed);
        EXPECT_EQ(cap.at(180, 180), kRed);  // past the child, under the dialog
    });
}

TEST_F(GdiTest, WhatAnEndedProgramShowedPaintsAgain) {
    spawn([] {
        solid(RGB(255, 0, 0), {0, 0, 240, 300});
        kltest::run_messages();
    });
    device().wait_idle();
    run([] {
        solid(RGB(0, 0, 255), {20, 20, 120, 120});
        drain();
    });
    device().wait_idle();
    EXPECT_EQ(capture_screen(device()).at(50, 50), kRed);
}

}  // namespace
}  // namespace gditest
