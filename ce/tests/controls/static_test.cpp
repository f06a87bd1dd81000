// STATIC: taps told only with SS_NOTIFY, and a bitmap static that takes its bitmap's size.
#include "controls_fixture.h"

namespace ctltest {
namespace {

TEST_F(ControlsTest, OnlyANotifyingStaticTellsATap) {
    DialogTemplate t;
    t.cx = 120;
    t.cy = 60;
    t.items = {item_of(WC_STATIC, u"Quiet", 20, SS_LEFT, 4), item_of(WC_STATIC, u"Told", 21, SS_NOTIFY, 24)};
    open(t);
    ui_driver::click(device(), item(20));
    ui_driver::click(device(), item(21));
    EXPECT_EQ(notes("command"), std::vector<std::string>{"command 21 " + std::to_string(STN_CLICKED)});
}

TEST_F(ControlsTest, ABitmapStaticMadeEmptyTakesItsBitmapsSize) {
    DialogTemplate t;
    t.cx = 120;
    t.cy = 80;
    t.items = {
        DialogItem{WC_STATIC, u"", 22, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 4, 4, 0, 0},
        DialogItem{WC_STATIC, u"", 23, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_NOTIFY | SS_BITMAP, 0, 4, 40, 0, 0}};
    open(t);
    HostScope scope(device());
    const HWND s = item(22);
    const HBITMAP bitmap = create_bitmap(30, 20, 1, 32, nullptr);
    EXPECT_EQ(send_message(s, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap)), 0);
    RECT r;
    get_client_rect(s, &r);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_EQ(send_message(s, STM_GETIMAGE, IMAGE_BITMAP, 0), LRESULT(bitmap));
    EXPECT_EQ(send_message(s, STM_SETIMAGE, IMAGE_BITMAP, 0), LRESULT(bitmap));
    // A border is drawn inside the window, so the window grows by it.
    send_message(item(23), STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
    get_client_rect(item(23), &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 22);
}

}  // namespace
}  // namespace ctltest
