// How controls look: a dialog of every kind of button, a static and edits, drawn in
// portrait and in landscape. KL_SCREENSHOT_DIR keeps the pictures for a person to see.
#include <cstdlib>

#include "ce/screenshot.h"
#include "ce/system.h"
#include "controls_fixture.h"

namespace ctltest {
namespace {

DialogTemplate every_control() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 160;
    t.cy = 200;
    t.items = {
        item_of(WC_STATIC, u"A label that is long enough to wrap onto a second line", 60, SS_LEFT, 4, 150, 20),
        item_of(WC_EDIT, u"Edit me", 61, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 28, 150),
        item_of(WC_BUTTON, u"Check box", 62, BS_AUTOCHECKBOX | WS_TABSTOP, 44),
        item_of(WC_BUTTON, u"Radio one", 63, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 58),
        item_of(WC_BUTTON, u"Radio two", 64, BS_AUTORADIOBUTTON, 72),
        item_of(WC_BUTTON, u"Disabled", 65, BS_AUTOCHECKBOX | WS_DISABLED | WS_GROUP, 86),
        item_of(WC_BUTTON, u"Group", 66, BS_GROUPBOX, 100, 150, 40),
        item_of(WC_BUTTON, u"Default", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 60, 14),
        DialogItem{WC_BUTTON, u"Push", 67, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 70, 146, 60, 14},
    };
    return t;
}

// A COLORREF as the screen holds it (0x00RRGGBB).
std::uint32_t rgb(COLORREF c) {
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

bool dark(std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60; }

int dark_pixels(const ScreenCapture& s, const RECT& r) {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) n += dark(s.at(x, y));
    return n;
}

class LookTest : public ControlsTest {
protected:
    RECT rect(int id) {
        HostScope scope(device());
        RECT r;
        get_window_rect(item(id), &r);
        return r;
    }
};

TEST_F(LookTest, EveryControlDrawsItselfInBothOrientations) {
    open(every_control());
    ui_driver::set_check(device(), item(62), true);
    ui_driver::set_check(device(), item(64), true);
    ui_driver::click(device(), item(61));
    key(VK_END);
    for (int i = 0; i < 2; ++i) key(VK_LEFT, true);  // "me" selected
    for (const char* name : {"controls-portrait.png", "controls-landscape.png"}) {
        SCOPED_TRACE(name);
        const ScreenCapture s = shot(name);
        // Text, frames and marks put ink in every control.
        for (int id : {60, 61, 62, 63, 64, 66, IDOK, 67}) EXPECT_GT(dark_pixels(s, rect(id)), 20) << id;
        // A checked box holds more ink than the same box unchecked.
        const RECT one = rect(63), two = rect(64);
        const int mark = style::kMarkSize + 1;
        EXPECT_GT(dark_pixels(s, RECT{two.left, two.top, two.left + mark, two.bottom}),
                  dark_pixels(s, RECT{one.left, one.top, one.left + mark, one.bottom}));
        // The selection shows in the highlight colour.
        const RECT edit = rect(61);
        int highlight = 0;
        for (LONG x = edit.left; x < edit.right; ++x)
            highlight += s.at(x, (edit.top + edit.bottom) / 2) == rgb(get_sys_color(COLOR_HIGHLIGHT));
        EXPECT_GT(highlight, 4);
        // The disabled box writes grey, never dark.
        const RECT off = rect(65);
        EXPECT_EQ(dark_pixels(s, RECT{off.left + mark, off.top, off.right, off.bottom}), 0);
        HostScope scope(device());
        set_display_orientation(device(), DMDO_90);
    }
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

// Answers WM_CTLCOLORSTATIC with a red brush, as a page with its own background does
// (the brushes go with the process).
BOOL red_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CTLCOLORSTATIC) return BOOL(create_solid_brush(RGB(255, 0, 0)));
    return noting_proc(h, m, w, l);
}

TEST_F(LookTest, StaticsAndBoxesTakeTheBackgroundTheirDialogGives) {
    DialogTemplate t;
    t.cx = 120;
    t.cy = 60;
    t.items = {item_of(WC_STATIC, u"Label", 80, SS_LEFT, 4), item_of(WC_BUTTON, u"Box", 81, BS_AUTOCHECKBOX, 20),
               item_of(WC_BUTTON, u"Push", 82, BS_PUSHBUTTON, 36)};
    spawn([&] { dialog_box_indirect_param(0, &t, 0, red_proc, LPARAM(&notes_)); });
    device().wait_idle();
    const ScreenCapture s = shot("ctlcolor.png");
    for (int id : {80, 81, 82}) {
        const RECT r = rect(id);
        EXPECT_EQ(s.at(r.right - 2, r.bottom - 3) == 0xFF0000, id != 82) << id;  // a push button keeps its face
    }
}

}  // namespace
}  // namespace ctltest
