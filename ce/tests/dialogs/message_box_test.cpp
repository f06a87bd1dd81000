// Message boxes: real modal dialogs answered by the device's responder.
#include <gtest/gtest.h>

#include "ce/system.h"
#include "ce/text.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

TEST_F(UiTest, AnUnansweredBoxIsListedDisablesItsOwnerAndKeepsItsThreadServing) {
    Recorder rec;
    // The owner answers WM_USER with 64, so that reply shows its thread still dispatches while the
    // box is open.
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return 64;
        return std::nullopt;
    };
    HWND owner = 0;
    int answer = 0;
    // The box blocks a separate process; wait_idle gives it time to reach the box before the host
    // looks.
    DWORD pid = spawn([&] {
        owner = make_window(&rec, WS_VISIBLE, 0, u"Owner");
        answer = message_box(owner, u"Save changes?", u"Keyloom", MB_YESNO);
        EXPECT_TRUE(is_window_enabled(owner));
        EXPECT_EQ(get_foreground_window(), owner);
    });
    device().wait_idle();
    // Lists each open box with its process, caption and style.
    auto boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    const HWND box = boxes[0].hwnd;
    EXPECT_EQ(boxes[0].pid, pid);
    EXPECT_EQ(boxes[0].caption, u"Keyloom");
    EXPECT_EQ(boxes[0].style, MB_YESNO);
    {
        // The window queries in this scope are made from the host side.
        HostScope host(device());
        EXPECT_EQ(find_window(u"Dialog", u"Keyloom"), box);
        EXPECT_TRUE(is_window_visible(box));
        EXPECT_EQ(get_foreground_window(), box);
        EXPECT_FALSE(is_window_enabled(owner));
        // The box is owned by the window passed to message_box, and that window is disabled while
        // it waits.
        EXPECT_EQ(get_window(box, GW_OWNER), owner);
    }
    // Its thread still handles what other programs send it.
    run([&] { EXPECT_EQ(send_message(owner, WM_USER, 0, 0), 64); });
    // IDOK is refused and the box stays open, because MB_YESNO shows only Yes and No.
    EXPECT_FALSE(answer_open_message_box(device(), IDOK));  // not one of its buttons
    EXPECT_TRUE(answer_open_message_box(device(), IDNO));
    EXPECT_EQ(device().wait_process(pid), 0u);
    EXPECT_EQ(answer, IDNO);
    auto events = trace_events();
    // A trace line holds the caption, the text, the style in hex (MB_YESNO is 0x4) and then the
    // answer's word.
    EXPECT_NE(std::find(events.begin(), events.end(), "message-box \"Keyloom\" \"Save changes?\" 0x4 -> No"),
              events.end());
    EXPECT_FALSE(answer_open_message_box(device(), IDNO));  // nothing open any more
}

TEST_F(UiTest, ABoxOverADialogGivesTheFocusBackToTheItemThatHadIt) {
    // The owner is disabled before the box comes: its focus leaves then, not at the
    // deactivation, and must still come back to the item the user was typing in.
    DialogScript script;
    HWND focus_after = 0, edit = 0;
    // A scripted answer for any caption, so the box returns IDNO without waiting.
    script_message_box_answer(device(), std::nullopt, IDNO);
    run([&] {
        script.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) post_message(h, WM_USER, 0, 0);
            if (m == WM_USER) {
                edit = get_dlg_item(h, 12);
                // The focus goes to the edit rather than the first tab stop (Cancel, item 11), so
                // falling back to the default focus would fail the check.
                set_focus(edit);
                message_box(h, u"Overwrite?", u"Box", MB_YESNO);
                focus_after = get_focus();
                end_dialog(h, 0);
            }
            return FALSE;
        };
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
        t.cx = 100;
        t.cy = 80;
        t.items.push_back(DialogItem{u"BUTTON", u"Cancel", 11, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
        t.items.push_back(DialogItem{u"EDIT", u"", 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
        run_dialog(t, 0, script);
    });
    EXPECT_NE(edit, HWND(0));
    EXPECT_EQ(focus_after, edit);
}

TEST_F(UiTest, ScriptedAnswersGoByCaptionThenInOrder) {
    // Keyed to a caption: both boxes with that caption get IDCANCEL, so a caption answer is not
    // used up by its first box.
    script_message_box_answer(device(), std::u16string(u"Replaykit 1.4"), IDCANCEL);
    // Unkeyed answers serve the other captions in the order they were scripted: RETRY first, then
    // YES.
    script_message_box_answer(device(), std::nullopt, IDRETRY);
    script_message_box_answer(device(), std::nullopt, IDYES);
    std::vector<int> answers;
    run([&] {
        answers.push_back(message_box(0, u"Set up", u"Replaykit 1.4", MB_OKCANCEL | MB_TOPMOST));
        answers.push_back(message_box(0, u"Again", u"Replaykit 1.4", MB_OKCANCEL));
        answers.push_back(message_box(0, u"Try", u"Other", MB_RETRYCANCEL));
        answers.push_back(message_box(0, u"Sure?", u"Other", MB_YESNOCANCEL));
    });
    EXPECT_EQ(answers, (std::vector<int>{IDCANCEL, IDCANCEL, IDRETRY, IDYES}));
    // Every box was answered from the script, so none stayed open.
    EXPECT_EQ(open_message_boxes(device()).size(), 0u);
}

// A text over several lines, or with tabs, still makes one trace line.
TEST_F(UiTest, ControlCharactersAreEscapedInTheTrace) {
    script_message_box_answer(device(), std::nullopt, IDOK);
    // Tab, newline and carriage return become \t, \n and \r in the trace, and other control
    // characters become \x with hex digits.
    run([] { message_box(0, u"Reset?\n\t\tNow\r\x01", u"A\tB", MB_OK); });
    EXPECT_EQ(trace_events("message-box"),
              (std::vector<std::string>{"message-box \"A\\tB\" \"Reset?\\n\\t\\tNow\\r\\x01\" 0x0 -> OK"}));
}

TEST_F(UiTest, OpenBoxesAnswerWithTheirFirstButtonOrTheUsersKeys) {
    std::vector<int> answers;
    DWORD pid = spawn([&] {
        answers.push_back(message_box(0, u"One", u"A", MB_ABORTRETRYIGNORE));
        answers.push_back(message_box(0, u"Two", u"B", MB_OKCANCEL));
        answers.push_back(message_box(0, u"Three", u"C", MB_OK | MB_ICONINFORMATION));
    });
    device().wait_idle();
    // The boxes come one after another, so only the first is open; it takes its first button,
    // Abort.
    EXPECT_EQ(answer_all_message_boxes(device()), 1);
    device().wait_idle();
    auto boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    HostScope host(device());
    // Escape on an OK/Cancel box answers Cancel.
    post_message(boxes[0].hwnd, WM_KEYDOWN, 0x1B /* escape */, 0);
    device().wait_idle();
    boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    post_message(boxes[0].hwnd, WM_CLOSE, 0, 0);  // a box with only OK closes with OK
    device().wait_process(pid);
    EXPECT_EQ(answers, (std::vector<int>{IDABORT, IDCANCEL, IDOK}));
    auto events = trace_events();
    // MB_OK is 0 and MB_ICONINFORMATION is 0x40, so the style prints as 0x40.
    EXPECT_NE(std::find(events.begin(), events.end(), "message-box \"C\" \"Three\" 0x40 -> OK"), events.end());
    struct Word {
        const char16_t* word;
        int id;
    };
    for (const Word& w : {Word{u"ok", IDOK}, Word{u"Cancel", IDCANCEL}, Word{u"YES", IDYES}, Word{u"No", IDNO},
                          Word{u"Retry", IDRETRY}, Word{u"maybe", 0}}) {
        // Words match without regard to case; a word that names no answer gives 0.
        EXPECT_EQ(message_box_answer_id(w.word), w.id);
        if (w.id) {
            // Word and id convert into each other and back for each known answer.
            EXPECT_EQ(message_box_answer_id(from_utf8(message_box_answer_word(w.id))), w.id);
        }
    }
}

// A box opened while another waits (the owner's own message, handled in the first
// box's loop) is the one in front: an answer goes to it, then to the one behind.
TEST_F(UiTest, AnAnswerGoesToTheNewestOfNestedBoxes) {
    Recorder rec;
    std::vector<std::pair<std::u16string, int>> answers;
    // Opens a second box from inside the first box's loop when WM_USER arrives.
    rec.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        answers.emplace_back(u"Inner", message_box(0, u"Inner", u"B", MB_YESNO));
        return 0;
    };
    HWND owner = 0;
    DWORD pid = spawn([&] {
        owner = make_window(&rec, WS_VISIBLE, 0, u"Owner");
        answers.emplace_back(u"Outer", message_box(owner, u"Outer", u"A", MB_YESNO));
    });
    device().wait_idle();
    {
        HostScope host(device());
        // Posted from the host, the message reaches the owner through the first box's loop.
        post_message(owner, WM_USER, 0, 0);
    }
    device().wait_idle();
    ASSERT_EQ(open_message_boxes(device()).size(), 2u);
    // The newest box, with caption B, takes this answer, and the outer one stays open.
    EXPECT_TRUE(answer_open_message_box(device(), IDNO));
    device().wait_idle();
    auto boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"A");
    EXPECT_TRUE(answer_open_message_box(device(), IDYES));
    device().wait_process(pid);
    using Answer = std::pair<std::u16string, int>;
    // The inner answer is recorded first because its message_box returns first.
    EXPECT_EQ(answers, (std::vector<Answer>{{u"Inner", IDNO}, {u"Outer", IDYES}}));
}

// A program brought to the front while its box waits comes up whole: its window under
// the box, both above the program that was in front, and drawn again there.
TEST_F(UiTest, AProgramBroughtForwardWithItsBoxOpenComesUpUnderTheBox) {
    Recorder rec;
    HWND owner = 0, other = 0;
    DWORD first = spawn([&] {
        owner = make_window(&rec, WS_VISIBLE, 0, u"First", RECT{0, 26, 240, 294});
        message_box(owner, u"Reset now?", u"First", MB_YESNO);
    });
    device().wait_idle();
    DWORD second = spawn([&] {
        other = make_window(nullptr, WS_VISIBLE, 0, u"Second", RECT{0, 26, 240, 294});
        MSG m;
        while (get_message(&m, 0, 0, 0) > 0) dispatch_message(&m);
    });
    device().wait_idle();
    const HWND box = open_message_boxes(device()).at(0).hwnd;
    // The box itself, or its disabled owner (as a task list would pick either).
    for (const HWND picked : {owner, box}) {
        SCOPED_TRACE(picked == box ? "box" : "owner");
        {
            HostScope host(device());
            // The second program is put in front, then the recorder is cleared, so any WM_PAINT
            // counted comes from bringing the first program forward.
            set_foreground_window(other);
        }
        device().wait_idle();
        rec.clear();
        {
            HostScope host(device());
            // Whichever window is picked, the box ends up in front.
            set_foreground_window(picked);
        }
        device().wait_idle();
        HostScope host(device());
        EXPECT_EQ(get_foreground_window(), box);
        // GW_HWNDNEXT gives the window below, so the order is the box, then the owner, then the
        // second program's window.
        EXPECT_EQ(get_window(box, GW_HWNDNEXT), owner);
        EXPECT_EQ(get_window(owner, GW_HWNDNEXT), other);
        // The owner was drawn again after it rose.
        EXPECT_GE(rec.count(WM_PAINT), 1);
    }
    answer_all_message_boxes(device());
    device().wait_process(first);
    {
        HostScope host(device());
        // WM_QUIT makes get_message return 0, which ends the second program's loop.
        post_message(other, WM_QUIT, 0, 0);
    }
    device().wait_process(second);
}

// The box stays in the middle of the screen as it turns.
TEST_F(UiTest, ABoxIsCentredAgainWhenTheScreenTurns) {
    DWORD pid = spawn([] { message_box(0, u"Turn me", u"A", MB_OK); });
    device().wait_idle();
    auto boxes = open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    // Turns the screen to 90 degrees and then back, checking the box after each turn.
    for (DWORD turn : {DMDO_90, DMDO_0}) {
        {
            HostScope host(device());
            set_display_orientation(device(), turn);
        }
        device().wait_idle();
        HostScope host(device());
        RECT r;
        ASSERT_TRUE(get_window_rect(boxes[0].hwnd, &r));
        const int cx = get_system_metrics(SM_CXSCREEN), cy = get_system_metrics(SM_CYSCREEN);
        // Centred for the screen size after the turn: left = (screen width − box width) / 2, using
        // integer division.
        EXPECT_EQ(r.left, (cx - (r.right - r.left)) / 2) << turn;
        EXPECT_EQ(r.top, (cy - (r.bottom - r.top)) / 2) << turn;
    }
    answer_all_message_boxes(device());
    device().wait_process(pid);
}

}  // namespace
}  // namespace uitest
