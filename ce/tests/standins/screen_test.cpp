// What a booted device shows: the taskbar, the Today page with its soft-key bar, an
// application in front, and a message box waiting for its answer. Set
// KL_SCREENSHOT_DIR to keep the pictures the tests take.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>

#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/screenshot.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

int luma(std::uint32_t p) {
    return (int((p >> 16) & 0xFF) * 299 + int((p >> 8) & 0xFF) * 587 + int(p & 0xFF) * 114) / 1000;
}
bool dark(std::uint32_t p) { return luma(p) < 80; }
bool bright(std::uint32_t p) { return luma(p) > 170; }
bool white(std::uint32_t p) { return p == 0xFFFFFF; }

// Pixels of `rect` that pass `test`, and the columns and rows they span.
struct Count {
    int hits = 0, total = 0;
    RECT span{10000, 10000, -1, -1};
    double share() const { return total ? double(hits) / total : 0; }
};
Count count(const ScreenCapture& s, RECT r, const std::function<bool(std::uint32_t)>& test) {
    Count c;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) {
            ++c.total;
            if (!test(s.at(x, y))) continue;
            ++c.hits;
            c.span = RECT{std::min<LONG>(c.span.left, x), std::min<LONG>(c.span.top, y),
                          std::max<LONG>(c.span.right, x + 1), std::max<LONG>(c.span.bottom, y + 1)};
        }
    return c;
}

class ScreenTest : public kltest::StandardDeviceTest {
protected:
    void SetUp() override {
        HostScope scope(device());
        bar_ = get_system_metrics(SM_CYCAPTION);
    }
    // The soft-key bar's halves: the left key's label and the right key's.
    RECT soft_half(const ScreenCapture& s, bool left) const {
        return left ? RECT{0, s.height - bar_, s.width / 2, s.height}
                    : RECT{s.width / 2 + 2, s.height - bar_, s.width, s.height};
    }
    void set_label(const char16_t* key, std::u16string_view text) {
        HostScope scope(device());
        HKEY k = 0;
        ASSERT_EQ(reg_create_key_ex(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        std::u16string s(text);
        reg_set_value_ex(k, nullptr, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()), DWORD((s.size() + 1) * 2));
        reg_close_key(k);
    }
    RECT window_rect(HWND hwnd) {
        HostScope scope(device());
        RECT r{};
        get_window_rect(hwnd, &r);
        return r;
    }
    int bar_ = 0;
};

TEST_F(ScreenTest, BootedDeviceShowsTheTaskbarTodayAndTheSoftKeyLabelsInSmoothText) {
    const ScreenCapture s = shot("booted.png");
    ASSERT_EQ(s.width, 240);
    ASSERT_EQ(s.height, 320);
    EXPECT_GT(count(s, RECT{0, 0, s.width, bar_}, dark).share(), 0.8);
    // The date line and the items put ink on the white page; below them it is blank.
    EXPECT_GT(count(s, RECT{0, bar_, s.width, 2 * bar_}, dark).hits, 50);
    EXPECT_GT(count(s, RECT{0, 5 * bar_, s.width, s.height - bar_}, white).share(), 0.99);
    for (bool left : {true, false}) {
        const RECT half = soft_half(s, left);
        EXPECT_GT(count(s, half, dark).share(), 0.5) << left;
        const Count ink = count(s, half, bright);
        EXPECT_GT(ink.hits, 40) << left;
        // Centred in its half, and anti-aliased: edges blend with the bar.
        EXPECT_NEAR((ink.span.left + ink.span.right) / 2, (half.left + half.right) / 2, 6) << left;
        EXPECT_GT(count(s, ink.span, [](std::uint32_t p) { return luma(p) >= 80 && luma(p) <= 170; }).hits, 5) << left;
    }
}

TEST_F(ScreenTest, BeforeVersionFiveTodayHasNoSoftKeyBarAndItsPageReachesTheBottom) {
    for (DWORD major : {3u, 4u}) {
        config_.profile.os_major = major;
        reboot();
        const ScreenCapture s = shot("today-without-soft-keys.png");
        EXPECT_GT(count(s, RECT{0, 5 * bar_, s.width, s.height}, white).share(), 0.99) << major;
    }
}

TEST_F(ScreenTest, SoftKeyLabelsFollowTheRegistryAsTheyChange) {
    const Count before = count(shot("labels-before.png"), soft_half(capture_screen(device()), false), bright);
    // No message tells the shell: it watches its keys.
    set_label(u"Software\\Microsoft\\Today\\Keys\\112", u"");
    set_label(u"Software\\Microsoft\\Today\\Keys\\113", u"Appointments");
    const ScreenCapture s = shot("labels-after.png");
    EXPECT_EQ(count(s, soft_half(s, true), bright).hits, 0);
    const Count after = count(s, soft_half(s, false), bright);
    EXPECT_GT(after.span.right - after.span.left, before.span.right - before.span.left + 10);
}

TEST_F(ScreenTest, TodaysSoftKeysShowAndActOnlyWhileTodayIsInFront) {
    // A program in front that leaves the bottom strip uncovered, as a dialog does while
    // its question box has hidden its menu bar.
    kltest::MessageLog log;
    spawn([&] {
        kltest::make_test_window(log, RECT{0, bar_, 240, 320 - bar_});
        kltest::run_messages();
    });
    const ScreenCapture s = shot("today-behind.png");
    for (bool left : {true, false}) EXPECT_EQ(count(s, soft_half(s, left), bright).hits, 0) << left;
    {
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 0, 65535, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 0, 65535, 0, 0);
    }
    device().wait_idle();
    for (const auto& e : trace_events("start")) EXPECT_EQ(e.find("calendar"), std::string::npos) << e;
    // The tap brought Today to the front: its labels are back.
    const ScreenCapture front = shot("today-front.png");
    EXPECT_GT(count(front, soft_half(front, true), bright).hits, 40);
}

TEST_F(ScreenTest, AnApplicationInFrontShowsItsTitleAndClosingItBringsTodayBack) {
    const ScreenCapture today = shot("today.png");
    ASSERT_NE(device().start(u"\\Windows\\notes.exe"), 0u);
    const ScreenCapture s = shot("notes.png");
    const RECT caption{0, bar_, s.width, 2 * bar_};
    EXPECT_GT(count(s, caption, dark).hits, 30);  // "Notes"
    EXPECT_LT(count(s, caption, dark).span.right, s.width / 3);
    EXPECT_GT(count(s, RECT{0, 2 * bar_ + 1, s.width, s.height - bar_}, white).share(),
              0.99);  // the page, down to its menu bar
    {
        HostScope scope(device());
        post_message(find_window(u"notes", nullptr), WM_CLOSE, 0, 0);
    }
    const ScreenCapture back = shot("today-again.png");
    EXPECT_TRUE(
        std::equal(back.pixels.begin() + bar_ * s.width, back.pixels.end(), today.pixels.begin() + bar_ * s.width));
}

TEST_F(ScreenTest, AWaitingMessageBoxShowsItsCaptionTextAndButtonsAndATapAnswersIt) {
    // The box's owner takes the activation back when the box goes, so Today is drawn
    // again only for what the box covered. The owner itself draws nothing.
    const ScreenCapture before = shot("before-box.png");
    const int owner_bottom = 2 * bar_;
    kltest::MessageLog log;
    std::atomic<int> answer = 0;
    spawn([&] {
        HWND owner = kltest::make_test_window(log, RECT{0, bar_, 240, owner_bottom});
        answer = message_box(owner,
                             u"The button settings were changed by another program. Do you want "
                             u"to load them now and lose the changes made here?",
                             u"Keyloom", MB_YESNO);
        kltest::run_messages();
    });
    device().wait_idle();
    const auto boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    const HWND box_hwnd = boxes[0].hwnd;
    HWND text = 0, yes = 0, no = 0;
    {
        HostScope scope(device());
        text = get_dlg_item(box_hwnd, 0xFFFF);
        yes = get_dlg_item(box_hwnd, IDYES);
        no = get_dlg_item(box_hwnd, IDNO);
    }
    const ScreenCapture s = shot("message-box.png");
    const RECT box = window_rect(box_hwnd);
    // The frame, and the caption in white on the band.
    for (POINT p : {POINT{box.left, box.top + 30}, POINT{box.right - 1, box.bottom - 2},
                    POINT{(box.left + box.right) / 2, box.bottom - 1}})
        EXPECT_TRUE(dark(s.at(p.x, p.y))) << p.x << "," << p.y;
    const Count caption = count(s, RECT{box.left, box.top, box.right, box.top + 24}, bright);
    EXPECT_GT(caption.hits, 30);
    EXPECT_LT(caption.span.right, (box.left + box.right) / 2);  // "Keyloom", left-aligned
    // The text, word-wrapped onto several lines, inside its item.
    const RECT tr = window_rect(text);
    EXPECT_GE(tr.left, box.left);
    EXPECT_LE(tr.bottom, box.bottom);
    const Count ink = count(s, tr, dark);
    EXPECT_GT(ink.hits, 300);
    EXPECT_GT(ink.span.bottom - ink.span.top, 3 * 12);
    // Each button: a framed face with its word in the middle.
    for (HWND b : {yes, no}) {
        const RECT br = window_rect(b);
        EXPECT_GT(br.top, tr.bottom);
        EXPECT_LE(br.bottom, box.bottom);
        EXPECT_TRUE(dark(s.at(br.left, (br.top + br.bottom) / 2)));
        const Count word = count(s, RECT{br.left + 2, br.top + 2, br.right - 2, br.bottom - 2}, dark);
        EXPECT_GT(word.hits, 10);
        EXPECT_NEAR((word.span.left + word.span.right) / 2, (br.left + br.right) / 2, 4);
    }
    // A tap on "No" answers; what the box covered is drawn again.
    {
        HostScope scope(device());
        const RECT br = window_rect(no);
        const DWORD x = DWORD(br.left + br.right) / 2 * (65535 / 240),
                    y = DWORD(br.top + br.bottom) / 2 * (65535 / 320);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, x, y, 0, 0);
    }
    device().wait_idle();
    EXPECT_EQ(answer, IDNO);
    const ScreenCapture after = shot("after-box.png");
    // Down to Today's soft-key bar, whose labels went when the owner came in front.
    const auto below_owner = std::size_t(owner_bottom * s.width), above_bar = std::size_t((s.height - bar_) * s.width);
    EXPECT_TRUE(std::equal(after.pixels.begin() + below_owner, after.pixels.begin() + above_bar,
                           before.pixels.begin() + below_owner));
}

}  // namespace
