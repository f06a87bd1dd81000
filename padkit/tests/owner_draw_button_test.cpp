// The flat button on a page: its faces as drawn through the page, the messages it
// claims, and a new text shown only once the button is repainted.
#include "padkit/owner_draw_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ce/controls.h"
#include "ce/window.h"
#include "padkit/dialog_base.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

// This id is what the button's MessageHook matches against in WM_MEASUREITEM and WM_DRAWITEM.
constexpr int kId = 1177;

class Page final : public padkit::DialogBase {
public:
    Page() : DialogBase(0, u"Page", &Proc) {}
    padkit::OwnerDrawButton button{0, kId, u"Export", 20, 100, 111, 19};

private:
    // Shared gets each message first, and a nonzero result ends handling. The button is created at
    // WM_INITDIALOG, and every message is then offered to its MessageHook.
    static BOOL Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
        if (const BOOL done = Shared(dialog, message, wparam, lparam)) return done;
        auto* self = static_cast<Page*>(Of(dialog));
        if (!self) return FALSE;
        if (message == WM_INITDIALOG) self->button.Create(dialog, true);
        return self->button.MessageHook(dialog, message, wparam, lparam);
    }
};

// The pixel must lie between face and text in every channel, and must have moved at least half the
// gap on the channel where they differ most. For example, face 0xC6C2C6 and text 0x0000FF differ
// most in the top byte (198), so that byte must be between 0 and 99.
bool inked(std::uint32_t pixel, std::uint32_t face, std::uint32_t text) {
    int most = 0, moved = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int f = int(face >> shift) & 0xFF, t = int(text >> shift) & 0xFF, v = int(pixel >> shift) & 0xFF;
        if (v < std::min(f, t) || v > std::max(f, t)) return false;
        if (std::abs(t - f) > most) {
            most = std::abs(t - f);
            moved = std::abs(v - f);
        }
    }
    // most > 0 means a face and text of equal colour never count as ink.
    return most > 0 && 2 * moved >= most;
}

class OwnerDrawButtonTest : public kltest::DeviceTest {
protected:
    void open() {
        // DoModal blocks until the dialog closes, so page_ stays valid for the whole test.
        spawn([this] {
            Page page;
            page_ = &page;
            page.DoModal(0, &dialog_);
        });
        device().wait_idle();
    }
    // The pixels of the button's face: how many are `face`, how many are the text's ink
    // (`face` blended at least halfway towards `text`, as anti-aliased text is).
    std::pair<int, int> count(const ScreenCapture& screen, std::uint32_t face, std::uint32_t text) {
        RECT r;
        {
            HostScope scope(device());
            get_window_rect(page_->button.window(), &r);
        }
        int faces = 0, texts = 0;
        // The one-pixel border is skipped. For the 111 x 19 button that leaves 109 x 17 = 1853
        // pixels.
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) {
                faces += screen.at(x, y) == face;
                texts += inked(screen.at(x, y), face, text);
            }
        return {faces, texts};
    }
    void send(UINT message, WPARAM wparam, LPARAM lparam = 0) {
        HostScope scope(device());
        send_message(page_->button.window(), message, wparam, lparam);
    }

    Page* page_ = nullptr;
    HWND dialog_ = 0;
};

TEST_F(OwnerDrawButtonTest, DrawsAGreyFaceAndABlackOneWhilePressed) {
    open();
    ASSERT_NE(page_->button.window(), HWND(0));
    {
        HostScope scope(device());
        EXPECT_EQ(DWORD(get_window_long(page_->button.window(), GWL_STYLE)), 0x5080000Bu);
    }
    // More than 111 * 12 = 1332 of the 1853 inner pixels must be the grey face.
    auto [grey, blue] = count(shot("owner_draw_button.png"), 0xC6C2C6, 0x0000FF);
    EXPECT_GT(grey, 111 * 12);
    EXPECT_GT(blue, 10);

    // BM_SETSTATE TRUE draws the pressed face: black with light blue text.
    send(BM_SETSTATE, TRUE);
    auto [black, light_blue] = count(shot("owner_draw_button_pressed.png"), 0x000000, 0xC8C8FF);
    EXPECT_GT(black, 111 * 12);
    EXPECT_GT(light_blue, 10);
}

// A keyboard user sees which button has the focus: the device's focus frame, 3 pixels
// inside the edge, and none once the focus has gone.
TEST_F(OwnerDrawButtonTest, TheFocusShowsAsAFrame) {
    open();
    RECT r{};
    std::uint32_t shadow = 0;
    {
        HostScope scope(device());
        get_window_rect(page_->button.window(), &r);
        const COLORREF c = get_sys_color(COLOR_BTNSHADOW);
        // Swaps the COLORREF's low and high bytes into the capture's order. For example,
        // 0x00102030 becomes 0x00302010.
        shadow = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    const auto framed = [&](const ScreenCapture& screen) {
        const int y = (r.top + r.bottom) / 2, x = (r.left + r.right) / 2;
        // r.right - 4 and r.bottom - 4 are 3 pixels inside, since right and bottom lie one past
        // the last pixel.
        return screen.at(r.left + 3, y) == shadow && screen.at(r.right - 4, y) == shadow &&
               screen.at(x, r.top + 3) == shadow && screen.at(x, r.bottom - 4) == shadow;
    };
    EXPECT_FALSE(framed(shot("owner_draw_unfocused.png")));
    send(WM_SETFOCUS, 0);
    EXPECT_TRUE(framed(shot("owner_draw_focused.png")));
    send(WM_KILLFOCUS, 0);
    EXPECT_FALSE(framed(shot("owner_draw_focus_gone.png")));
}

TEST_F(OwnerDrawButtonTest, ClaimsOnlyItsOwnDrawingAndMeasuring) {
    open();
    HostScope scope(device());
    padkit::OwnerDrawButton& b = page_->button;
    // The hook returns 1 only for a message it claims: its own id's measuring. Drawing for another
    // id and WM_COMMAND are left to the dialog.
    EXPECT_EQ(b.MessageHook(dialog_, WM_MEASUREITEM, kId, 0), 1);
    EXPECT_EQ(b.MessageHook(dialog_, WM_DRAWITEM, kId + 1, 0), 0);  // another control's
    EXPECT_EQ(b.MessageHook(dialog_, WM_COMMAND, kId, 0), 0);
}

TEST_F(OwnerDrawButtonTest, ANewTextShowsOnlyAfterARepaint) {
    open();
    const int before = count(shot("owner_draw_before.png"), 0xC6C2C6, 0x0000FF).second;
    // SetText changes the text but does not repaint, so the next capture must show the same ink.
    page_->button.SetText(u"Import settings now");
    const int unchanged = count(shot("owner_draw_unchanged.png"), 0xC6C2C6, 0x0000FF).second;
    EXPECT_EQ(unchanged, before);
    {
        HostScope scope(device());
        // Invalidating forces the repaint, and the longer text then leaves more ink than before.
        invalidate_rect(page_->button.window(), nullptr, TRUE);
    }
    const int after = count(shot("owner_draw_after.png"), 0xC6C2C6, 0x0000FF).second;
    EXPECT_GT(after, before);

    HostScope scope(device());
    // Move's last two arguments become the window's width and height.
    page_->button.Move(30, 150, 75, 20);
    RECT r;
    get_window_rect(page_->button.window(), &r);
    EXPECT_EQ(r.right - r.left, 75);
    EXPECT_EQ(r.bottom - r.top, 20);
}

}  // namespace
