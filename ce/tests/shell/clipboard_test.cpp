// The clipboard between processes: text copied in one is pasted in another, one holder
// at a time, and format names registered once.
#include "ce/clipboard.h"

#include <cstring>

#include "testing/device_fixture.h"

namespace {
using namespace ce;

class ClipboardTest : public kltest::DeviceTest {};

// Puts `text` (with its terminating 0) on the clipboard as the edit's writer does.
void copy_text(std::u16string_view text) {
    // Opens with no owner window and empties the clipboard before setting data; the block is
    // handed over and the same handle comes back.
    ASSERT_TRUE(open_clipboard(0));
    EXPECT_TRUE(empty_clipboard());
    // For example, "Koru" gives (4 + 1) × 2 = 10 bytes, the size checked when pasting.
    const std::size_t bytes = (text.size() + 1) * 2;
    HLOCAL block = local_alloc(LMEM_MOVEABLE, bytes);
    // Zeroed first so the last two bytes form the terminator.
    std::memset(block, 0, bytes);
    std::memcpy(block, text.data(), text.size() * 2);
    EXPECT_EQ(set_clipboard_data(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(close_clipboard());
}

TEST_F(ClipboardTest, TextCopiedInOneProcessIsPastedInAnother) {
    run([] { copy_text(u"Koru"); });
    std::u16string pasted;
    std::size_t size = 0;
    run([&] {
        EXPECT_TRUE(is_clipboard_format_available(CF_UNICODETEXT));
        EXPECT_FALSE(is_clipboard_format_available(CF_TEXT));
        ASSERT_TRUE(open_clipboard(0));
        EXPECT_EQ(get_clipboard_data(CF_TEXT), nullptr);
        HLOCAL block = get_clipboard_data(CF_UNICODETEXT);
        ASSERT_NE(block, nullptr);
        size = local_size(block);
        pasted = static_cast<const char16_t*>(block);
        EXPECT_TRUE(close_clipboard());
        EXPECT_EQ(local_size(block), 0u);  // gone with the close
    });
    EXPECT_EQ(pasted, u"Koru");
    EXPECT_EQ(size, 10u);
    // clipboard_text reads the clipboard from the device side, outside any process.
    EXPECT_EQ(clipboard_text(device()), u"Koru");
    run([] {
        ASSERT_TRUE(open_clipboard(0));
        EXPECT_TRUE(empty_clipboard());
        EXPECT_TRUE(close_clipboard());
    });
    EXPECT_EQ(clipboard_text(device()), std::nullopt);
}

TEST_F(ClipboardTest, ASecondOpenerFailsWhileTheFirstHoldsIt) {
    // The holder opens the clipboard and blocks on the named event "go". Waiting for idle lets it
    // open before the second process tries.
    const DWORD holder = spawn([] {
        ASSERT_TRUE(open_clipboard(0));
        wait_for_single_object(create_event(TRUE, FALSE, u"go"), INFINITE);
        EXPECT_TRUE(close_clipboard());
    });
    device().wait_idle();
    run([] {
        // While another process holds it, the open fails with ERROR_ACCESS_DENIED, and empty and
        // close fail because this process holds nothing.
        EXPECT_FALSE(open_clipboard(0));
        EXPECT_EQ(get_last_error(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_FALSE(empty_clipboard());
        EXPECT_FALSE(close_clipboard());
        set_event(create_event(TRUE, FALSE, u"go"));
    });
    device().wait_process(holder);
    run([] {
        EXPECT_TRUE(open_clipboard(0));
        EXPECT_TRUE(close_clipboard());
    });
    // A holder that ends without closing lets it go.
    run([] { EXPECT_TRUE(open_clipboard(0)); });
    run([] { EXPECT_TRUE(open_clipboard(0)); });
}

TEST_F(ClipboardTest, ANameRegistersOnceWhateverItsCase) {
    run([] {
        // Registered numbers are at least 0xC000. Names match without regard to case, the next new
        // name gets the next number, and an empty name gives 0.
        const UINT rich = register_clipboard_format(u"Rich Text");
        EXPECT_GE(rich, 0xC000u);
        EXPECT_EQ(register_clipboard_format(u"RICH text"), rich);
        EXPECT_EQ(register_clipboard_format(u"Plain"), rich + 1);
        EXPECT_EQ(register_clipboard_format(u""), 0u);
    });
}

}  // namespace
