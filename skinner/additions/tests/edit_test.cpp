// The skinned text field with a fixed-width font: where points and keys put the caret
// and selection, what editing does to the text, the context menu, the clipboard, the
// scrolled text line, and the native window that stands in for it in smartphone mode.
#include "skinner/additions/edit.h"

#include <gtest/gtest.h>

#include "ce/controls.h"
#include "ce/input.h"
#include "ce/menu.h"
#include "control_fixture.h"
#include "skinner/additions/clipboard.h"
#include "skinner/keys.h"

namespace {

using skinner::Point;
using skinner::additions::ClipboardReader;
using skinner::additions::ClipboardWriter;
using skinner::additions::ControlEdit;
namespace key = skinner::key;

// The tests' coordinates rely on every character being char_width() pixels wide, which
// TheFontIsFixedWidth checks.
constexpr char16_t kFont[] = u"10 0 0 0 Courier New";
// The field: (10, 40) sized 100 x 24, borders 3, so the text box starts at x 13 and is 94 wide.
constexpr int kBoxX = 13, kBoxWidth = 94;

// The form creates field E itself, so tests reach it as form.edit; the skin entry E supplies its
// rect, borders, pictures, fonts and colours.
class EditForm : public skinner::Form {
public:
    EditForm(Form* owner, skinner::Properties& properties, std::u16string_view name, skinner::Listener* listener)
        : Form(owner, properties, name, listener), edit(*this, u"E") {}
    ControlEdit edit;
};

// Field E at (10, 40), 100 x 24, holding the given text, with a white picture, a blue selection
// band, black text and white selected text, plus a second control Other below it for the focus to
// move to.
std::string edit_archive(std::u16string text = {}) {
    auto c = skintest::widget(u"E", u"", {10, 40, 100, 24}, {{u"Text", text}});
    c.properties.points[u"BorderMin"] = {3, 3};
    c.properties.pictures[u"Normal"] = addtest::solid("white");
    c.properties.pictures[u"Selection"] = addtest::solid("blue");
    c.properties.fonts[u"Normal"] = kFont;
    c.properties.colors[u"Normal"] = {0, 0, 0};
    c.properties.colors[u"Selection"] = {255, 255, 255};
    return addtest::archive({c, skintest::widget(u"Other", u"Frame", {10, 100, 50, 20})});
}

// The width of one character of kFont at scale 1.0.
int char_width() { return skinner::measure_text(skinner::Font(kFont, 1.0), u"a").x; }

// Holds Ctrl and Shift as asked while alive.
class Chord {
public:
    // keybd_event injects real key presses, so the field sees the modifiers as held while the
    // chord lives; the destructor sends the matching key-ups.
    Chord(bool ctrl, bool shift) : ctrl_(ctrl), shift_(shift) {
        if (ctrl_) ce::keybd_event(ce::VK_CONTROL, 0, 0, 0);
        if (shift_) ce::keybd_event(ce::VK_SHIFT, 0, 0, 0);
    }
    ~Chord() {
        if (ctrl_) ce::keybd_event(ce::VK_CONTROL, 0, ce::KEYEVENTF_KEYUP, 0);
        if (shift_) ce::keybd_event(ce::VK_SHIFT, 0, ce::KEYEVENTF_KEYUP, 0);
    }

private:
    bool ctrl_, shift_;
};

// Keeps the low byte of each unit, so it matches the expected strings only for ASCII text.
std::string text_of(const ControlEdit& e) {
    std::string s;
    for (char16_t c : e.get_text()) s += char(c);
    return s;
}

class Edits : public skintest::WidgetTest {
protected:
    // Each call loads a fresh form, focuses the field and drops the events so far, so the body's
    // recorder holds only what the body caused.
    void with_edit(std::u16string text, const std::function<void(EditForm&, skintest::Recorder&)>& body) {
        with<EditForm>(edit_archive(std::move(text)), [&](EditForm& form, skintest::Recorder& recorder) {
            form.edit.focus();
            recorder.take();
            body(form, recorder);
        });
    }
};

TEST_F(Edits, TheFontIsFixedWidth) {
    run([] { EXPECT_EQ(skinner::measure_text(skinner::Font(kFont, 1.0), u"abcd ").x, 5 * char_width()); });
}

// A point maps to the nearest boundary: a character's left half gives the index before it, and its
// middle onwards the index after it.
TEST_F(Edits, PointsMapToTheNearestBoundary) {
    with_edit(u"abcd", [](EditForm& form, auto&) {
        const int w = char_width();
        const std::pair<int, int> cases[] = {
            {kBoxX - 5, 0},          // left of the box
            {kBoxX, 0},              // the first character's left half
            {kBoxX + w / 2 - 1, 0},  // just short of its middle
            {kBoxX + w / 2, 1},      // its middle: the boundary after it
            {kBoxX + w + w / 2, 2},  // the second's middle
            {kBoxX + 90, 4},         // past the text
        };
        // y 50 lies within the field's rows 40 to 64.
        for (auto [x, index] : cases) EXPECT_EQ(form.edit.index_from_point({x, 50}), index) << x;
    });
}

// Each case sets the text, the read-only flag and the selection (anchor, caret), presses key under
// the chord, then checks the text, both ends and whether the key was handled. Ctrl with Left or
// Right moves to word starts: in "ab cd ef", Ctrl+Left goes from 7 to 6 and from 6 to 3.
TEST_F(Edits, KeysMoveTheCaretAndEditTheText) {
    struct Case {
        const char16_t* text;
        int anchor, caret, key;
        bool ctrl, shift, readonly;
        const char* after;
        int new_anchor, new_caret;
        bool handled;
    };
    const Case cases[] = {
        {u"abcdef", 2, 2, key::kLeft, false, false, false, "abcdef", 1, 1, true},
        {u"abcdef", 0, 0, key::kLeft, false, false, false, "abcdef", 0, 0, true},
        {u"abcdef", 2, 4, key::kLeft, false, true, false, "abcdef", 2, 3, true},
        {u" ab", 1, 1, key::kLeft, true, false, false, " ab", 1, 1, true},  // starts with a space: stays
        {u"ab cd ef", 7, 7, key::kLeft, true, false, false, "ab cd ef", 6, 6, true},
        {u"ab cd ef", 6, 6, key::kLeft, true, false, false, "ab cd ef", 3, 3, true},
        {u"ab cd ef", 0, 0, key::kRight, true, false, false, "ab cd ef", 3, 3, true},
        {u"abc", 3, 3, key::kRight, false, false, false, "abc", 3, 3, true},
        {u"abc", 1, 1, key::kRight, false, true, false, "abc", 1, 2, true},
        {u"abc", 1, 1, key::kEnd, false, true, false, "abc", 1, 3, true},
        {u"abc", 2, 2, key::kHome, false, false, false, "abc", 0, 0, true},
        {u"abcdef", 2, 2, key::kDelete, false, false, false, "abdef", 2, 2, true},
        {u"abc", 3, 3, key::kDelete, false, false, false, "abc", 3, 3, true},
        {u"abcdef", 2, 2, key::kBackspace, false, false, false, "acdef", 1, 1, true},
        {u"abc", 0, 0, key::kBackspace, false, false, false, "abc", 0, 0, true},
        // With a selection, Backspace takes the selection only, whichever end the caret is.
        {u"abcdef", 5, 2, key::kBackspace, false, false, false, "abf", 2, 2, true},
        {u"abcdef", 2, 5, key::kBackspace, false, false, false, "abf", 2, 2, true},
        {u"abcdef", 1, 3, key::kDelete, false, false, false, "adef", 1, 1, true},
        // A read-only field takes editing keys without effect but still moves.
        {u"abc", 1, 1, key::kDelete, false, false, true, "abc", 1, 1, true},
        {u"abc", 1, 1, key::kBackspace, false, false, true, "abc", 1, 1, true},
        {u"abc", 1, 1, key::kRight, false, false, true, "abc", 2, 2, true},
        {u"abc", 1, 1, key::kInsert, false, false, false, "abc", 1, 1, false},
        {u"abc", 1, 1, key::kA + 2, false, false, false, "abc", 1, 1, false},  // C without Ctrl
        {u"abc", 1, 1, key::kEnter, false, false, false, "abc", 1, 1, false},
    };
    // Every case gets a new form, so no case's text or state reaches the next.
    for (const Case& c : cases)
        with_edit(c.text, [&](EditForm& form, auto&) {
            ControlEdit& e = form.edit;
            e.set_readonly(c.readonly);
            e.set_selection(c.anchor, c.caret);
            bool handled;
            {
                Chord chord(c.ctrl, c.shift);
                // The chord is released before the checks run.
                handled = e.on_key_down(c.key);
            }
            const std::string label = text_of(e) + " key " + std::to_string(c.key);
            EXPECT_EQ(handled, c.handled) << label;
            EXPECT_EQ(text_of(e), c.after) << label;
            EXPECT_EQ(e.anchor(), c.new_anchor) << label;
            EXPECT_EQ(e.caret(), c.new_caret) << label;
        });
}

TEST_F(Edits, TextChangesRaiseOneEventAndKeepTheEndsInside) {
    with_edit(u"abc", [](EditForm& form, skintest::Recorder& recorder) {
        ControlEdit& e = form.edit;
        // Setting the text the field already holds raises nothing.
        e.set_text(u"abc");
        EXPECT_TRUE(recorder.take().empty());
        // A real change raises exactly one event 16 and puts the caret at the end, 11 for "hello
        // world".
        e.set_text(u"hello world");
        EXPECT_EQ(recorder.take(), std::vector<std::string>{"event 16 E"});
        EXPECT_EQ(e.caret(), 11);
        // Each end is clamped to 0..11 on its own and the two ends keep their roles, so (20, 6)
        // becomes (11, 6).
        e.set_selection(-4, 40);
        EXPECT_EQ(std::pair(e.anchor(), e.caret()), std::pair(0, 11));
        e.set_selection(20, 6);
        EXPECT_EQ(std::pair(e.anchor(), e.caret()), std::pair(11, 6));
        e.set_text(u"hi");  // the caret ends after the new text
        EXPECT_EQ(std::pair(e.anchor(), e.caret()), std::pair(2, 2));
        // Characters replace the selection; an empty one changes nothing.
        e.set_selection(0, 1);
        recorder.take();
        EXPECT_TRUE(e.on_char(u"H"));
        // An empty string is still reported as handled but changes nothing, so only H's change is
        // recorded.
        EXPECT_TRUE(e.on_char(u""));
        EXPECT_EQ(text_of(e), "Hi");
        EXPECT_EQ(recorder.take(), std::vector<std::string>{"event 16 E"});
        e.set_readonly(true);
        // A read-only field refuses characters.
        EXPECT_FALSE(e.on_char(u"x"));
        // Losing the focus drops the selection and puts the caret at the start.
        e.set_readonly(false);
        e.set_selection(1, 2);
        form.set_focus(false);
        EXPECT_EQ(std::pair(e.anchor(), e.caret()), std::pair(0, 0));
    });
    EXPECT_EQ(trace_events("sip").size(), 2u) << "raised with the focus, lowered when it went";
}

// A press with flag 1 selects the word under the point together with its trailing space: in "ab
// cd", a press on "ab" selects 0..3, and a press on "cd" selects 3..5 because nothing follows it.
TEST_F(Edits, StylusSelectsAndAFlaggedPressTakesAWord) {
    with_edit(u"ab cd", [](EditForm& form, skintest::Recorder& recorder) {
        const int w = char_width();
        form.on_button_down(0, {kBoxX + w, 50}, 1);  // inside the first word
        EXPECT_EQ(std::pair(form.edit.anchor(), form.edit.caret()), std::pair(0, 3));
        form.on_button_up(0, {kBoxX + w, 50}, 1);
        form.on_button_down(0, {kBoxX + 4 * w, 50}, 1);  // the last word: nothing after it
        EXPECT_EQ(std::pair(form.edit.anchor(), form.edit.caret()), std::pair(3, 5));
        form.on_button_up(0, {kBoxX + 4 * w, 50}, 1);
        // A plain press and drag: anchor where pressed, caret where released.
        form.on_button_down(0, {kBoxX, 50}, 0);
        // While pressed, the field leaves keys unhandled and swallows characters without editing.
        EXPECT_TRUE(form.edit.pressed());
        EXPECT_FALSE(form.edit.on_key_down(key::kLeft));  // keys wait while pressed
        EXPECT_TRUE(form.edit.on_char(u"x"));             // characters are swallowed
        form.on_mouse_move({kBoxX + 2 * w, 50});
        form.on_button_up(0, {kBoxX + 2 * w, 50}, 0);
        EXPECT_EQ(std::pair(form.edit.anchor(), form.edit.caret()), std::pair(0, 2));
        EXPECT_EQ(text_of(form.edit), "ab cd");
        // Press, move and release give three events; the last, event 0, carries the release point.
        const auto events = recorder.take();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events.back(), "event 0 E 0 " + std::to_string(kBoxX + 2 * w) + " 50");
    });
}

// The entries are cut, copy, paste, delete and select all, in that order. Cut and delete need a
// selection in a writable field, copy needs a selection, paste a writable field, and select all a
// text that is not empty or wholly selected.
TEST_F(Edits, ContextMenuEntriesFollowTheState) {
    struct Case {
        const char16_t* text;
        int anchor, caret;
        bool readonly;
        std::vector<bool> enabled;  // cut, copy, paste, delete, select all
    };
    const Case cases[] = {
        {u"", 0, 0, false, {false, false, true, false, false}},
        {u"abc", 1, 1, false, {false, false, true, false, true}},
        {u"abc", 1, 2, false, {true, true, true, true, true}},
        {u"abc", 3, 0, false, {true, true, true, true, false}},  // all selected
        {u"abc", 1, 2, true, {false, true, false, false, true}},
    };
    for (const Case& c : cases)
        with_edit(c.text, [&](EditForm& form, auto&) {
            form.edit.set_readonly(c.readonly);
            form.edit.set_selection(c.anchor, c.caret);
            const auto menu = form.edit.context_menu();
            std::vector<bool> enabled;
            for (const auto& entry : menu.children) enabled.push_back(entry.enabled);
            EXPECT_EQ(enabled, c.enabled) << c.anchor << " " << c.caret << " " << c.readonly;
            // The fifth entry is Select All, and the fourth, Delete, is followed by a separator.
            EXPECT_EQ(menu.children[4].text, u"Select All");
            EXPECT_TRUE(menu.children[3].separator_after);
        });
}

// script_menu_pick sets the entry the next popup menu returns, so each pick comes before what
// opens the menu: first a right-button press and release, then the Applications key.
TEST_F(Edits, ContextMenuPicksAct) {
    with_edit(u"hello", [this](EditForm& form, auto&) {
        ce::script_menu_pick(device(), u"Select All");
        form.on_button_down(2, {20, 50}, 0);
        form.on_button_up(2, {20, 50}, 0);
        EXPECT_EQ(std::pair(form.edit.anchor(), form.edit.caret()), std::pair(0, 5));
        ce::script_menu_pick(device(), u"Cut");
        form.edit.on_key_down(key::kApplications);
        // Cut empties the field and leaves hello on the clipboard, which is checked after the form
        // is gone.
        EXPECT_EQ(text_of(form.edit), "");
    });
    const auto popups = trace_events("popup-menu");
    ASSERT_EQ(popups.size(), 2u);
    // The first popup's trace lists the entry texts joined by bars.
    EXPECT_NE(popups[0].find("Cut|Copy|Paste|Delete|"), std::string::npos) << popups[0];
    EXPECT_EQ(*ce::clipboard_text(device()), u"hello");
}

// kA + 2 and kA + 21 are C and V: Ctrl+C copies hello, End moves to the end, and Ctrl+V pastes
// there.
TEST_F(Edits, ClipboardCopiesAndPastesFirstLines) {
    with_edit(u"hello world", [](EditForm& form, auto&) {
        ControlEdit& e = form.edit;
        e.set_selection(0, 5);
        {
            Chord ctrl(true, false);
            e.on_key_down(key::kA + 2);  // Ctrl+C
            e.on_key_down(key::kEnd);
            e.on_key_down(key::kA + 21);  // Ctrl+V
        }
        EXPECT_EQ(text_of(e), "hello worldhello");
        // Two lines paste as the first; odd, short and empty blocks paste nothing.
        auto put = [](std::u16string_view units, std::size_t bytes) {
            // Writes a block of format 3 and the given byte size, copying at most the string's own
            // bytes, so the size alone makes a block odd, short or empty.
            ClipboardWriter writer(3, bytes, true);
            std::memcpy(writer.data(), units.data(), std::min(bytes, 2 * units.size()));
        };
        // Nine units with CR LF in 18 bytes: only "one" replaces the selected hello.
        put(std::u16string_view(u"one\r\ntwo", 9), 18);
        e.set_selection(0, 5);
        e.paste();
        EXPECT_EQ(text_of(e), "one worldhello");
        // Three bytes is not a whole number of units, one byte is less than a unit, and zero bytes
        // is empty: none of these pastes changes the text.
        put(u"zz", 3);
        e.paste();
        put(u"zz", 1);
        e.paste();
        put(u"", 0);
        e.paste();
        EXPECT_EQ(text_of(e), "one worldhello");
        // An empty first line deletes the selection.
        put(std::u16string_view(u"\nx", 3), 6);
        // The block starts with a newline, so pasting over "one " only deletes it.
        e.set_selection(0, 4);
        e.paste();
        EXPECT_EQ(text_of(e), "worldhello");
    });
}

// A copy in one form and a paste in a new form go through the system clipboard. While a helper
// thread holds the clipboard open, copy and paste have no effect, and the clipboard still holds
// "shared" afterwards.
TEST_F(Edits, ClipboardBetweenProcessesAndWhileHeld) {
    with_edit(u"shared", [this](EditForm& form, auto&) {
        form.edit.set_selection(0, 6);
        form.edit.copy();
    });
    EXPECT_EQ(*ce::clipboard_text(device()), u"shared");
    with_edit(u"", [this](EditForm& form, auto&) {
        form.edit.paste();
        EXPECT_EQ(text_of(form.edit), "shared");
        // Another thread holds the clipboard: nothing goes in or comes out.
        const ce::HANDLE held = ce::create_event(ce::TRUE, ce::FALSE, nullptr),
                         release = ce::create_event(ce::TRUE, ce::FALSE, nullptr);
        // The helper opens the clipboard, signals held, and keeps it open until release is set.
        const ce::HANDLE holder = ce::create_thread([&]() -> ce::DWORD {
            ce::open_clipboard(0);
            ce::set_event(held);
            ce::wait_for_single_object(release, ce::INFINITE);
            ce::close_clipboard();
            return 0;
        });
        // Waiting for held ensures the clipboard is open in the other thread before copy and paste
        // try it.
        ce::wait_for_single_object(held, ce::INFINITE);
        form.edit.set_selection(0, 3);
        form.edit.copy();
        form.edit.set_selection(6, 6);
        form.edit.paste();
        EXPECT_EQ(text_of(form.edit), "shared");
        ce::set_event(release);
        ce::wait_for_single_object(holder, ce::INFINITE);
        for (ce::HANDLE h : {held, release, holder}) ce::close_handle(h);
    });
    EXPECT_EQ(*ce::clipboard_text(device()), u"shared");
}

// A writer for an unknown format number never opens, and a reader for -1 finds nothing. A block
// written under a registered name is found by a reader whose name differs only in case.
TEST_F(Edits, ClipboardObjectsOpenAndCloseAroundOneBlock) {
    run([] {
        {
            ClipboardWriter writer(9, 4, true);  // no such standard format
            EXPECT_FALSE(writer.opened());
            EXPECT_EQ(writer.data(), nullptr);
        }
        EXPECT_FALSE(ClipboardReader(-1).has_data());
        {
            ClipboardWriter writer(u"Private", 4, true);
            ASSERT_NE(writer.data(), nullptr);
            std::memcpy(writer.data(), "abcd", 4);
        }
        ClipboardReader reader(u"private");
        ASSERT_TRUE(reader.has_data());
        EXPECT_EQ(reader.size(), 4u);
        EXPECT_EQ(std::memcmp(reader.data(), "abcd", 4), 0);
    });
}

// A 64 MiB block cannot be allocated. The writer opens the clipboard but hands out no data and
// leaves ERROR_NOT_ENOUGH_MEMORY set. The earlier copy of keep survives and pastes after it.
TEST_F(Edits, AFailedClipboardAllocationKeepsWhatTheClipboardHeld) {
    with_edit(u"keep", [](EditForm& form, auto&) {
        form.edit.set_selection(0, 4);
        form.edit.copy();
        {
            // The failing close_clipboard below shows the writer's destructor already closed the
            // clipboard.
            ClipboardWriter writer(3, std::size_t(64) << 20, true);
            EXPECT_TRUE(writer.opened());
            EXPECT_EQ(writer.data(), nullptr);
            EXPECT_EQ(ce::get_last_error(), ce::ERROR_NOT_ENOUGH_MEMORY);
        }
        EXPECT_FALSE(ce::close_clipboard());  // the writer let it go
        form.edit.set_selection(4, 4);
        form.edit.paste();
        EXPECT_EQ(text_of(form.edit), "keepkeep");
    });
    EXPECT_EQ(*ce::clipboard_text(device()), u"keep");
}

// The colour runs along row y from x 0 to 130.
std::string runs(const addtest::Painted& p, int y) {
    std::string out;
    // CLR_INVALID matches no pixel, so the first pixel always opens a run.
    ce::COLORREF last = ce::CLR_INVALID;
    for (int x = 0; x < 130; ++x) {
        if (p.at(x, y) == last) continue;
        last = p.at(x, y);
        char buf[32];
        // Each run is its start x and colour in six hex digits; COLORREF keeps red in the low
        // byte, so the blue band reads as ff0000.
        std::snprintf(buf, sizeof buf, "%s%d:%06x", out.empty() ? "" : " ", x, unsigned(last));
        out += buf;
    }
    return out;
}

TEST_F(Edits, PaintsTheBandAndScrollsToKeepTheCaretInTheBox) {
    with_edit(u"abcdef", [](EditForm& form, auto&) {
        const int w = char_width();
        // Selection [1, 3) with the caret at its right end: the caret widens the band by
        // a pixel. Row 44 lies above the glyphs.
        form.edit.set_selection(1, 3);
        auto at = [](int x) { return std::to_string(x); };
        // Expected runs: white, then the band from the first selected character's left edge to one
        // pixel past the third character, then white again.
        EXPECT_EQ(runs(addtest::Painted(form.edit), 44),
                  "0:ffffff " + at(kBoxX + w) + ":ff0000 " + at(kBoxX + 3 * w + 1) + ":ffffff");
        // A text wider than the box ends at its right edge with the caret inside.
        form.edit.set_text(std::u16string(20, u'x'));
        ASSERT_GT(20 * w, kBoxWidth);
        addtest::Painted wide(form.edit);
        // The text is scrolled so its end, with the caret, lands on the box's last pixel: the
        // offset is the box width minus one minus the text width, a negative number.
        EXPECT_EQ(form.edit.scroll(), kBoxWidth - 1 - 20 * w);
        EXPECT_EQ(wide.at(kBoxX + kBoxWidth - 1, 44), ce::RGB(0, 0, 255));
        EXPECT_EQ(form.edit.index_from_point({kBoxX + kBoxWidth - 1, 50}), 20);
        // Home scrolls back to 0 and the caret shows at the box's left edge.
        form.edit.on_key_down(key::kHome);
        addtest::Painted home(form.edit);
        EXPECT_EQ(form.edit.scroll(), 0);
        EXPECT_EQ(home.at(kBoxX, 44), ce::RGB(0, 0, 255));
        // The caret blinks with the form's timer: five ticks shown, five hidden.
        for (int i = 0; i < 5; ++i) form.edit.on_timer(form.edit.timer_id());
        EXPECT_FALSE(form.edit.caret_shown());
        for (int i = 0; i < 5; ++i) form.edit.on_timer(form.edit.timer_id());
        EXPECT_TRUE(form.edit.caret_shown());
    });
}

// Forces smartphone mode so the field is backed by a native window. The form is built by hand,
// laid out and sized to 240 x 188, and the body receives the window from the native impl.
class NativeEdits : public Edits {
protected:
    void with_native(const std::function<void(EditForm&, skintest::Recorder&, ce::HWND)>& body) {
        run([&] {
            skinner::additions::force_smartphone_mode(true);
            os::Application app(0, u"t");
            skintest::write_file(u"\\s.skin", edit_archive(u"abc"));
            skinner::Properties properties;
            properties.load(u"\\s.skin", {240, 320});
            skintest::Recorder recorder;
            EditForm form(nullptr, properties, u"F", &recorder);
            form.layout();
            form.set_rect({0, 0}, {240, 188});
            auto* native = dynamic_cast<skinner::additions::ControlEditNativeImpl*>(form.edit.impl());
            ASSERT_NE(native, nullptr);
            body(form, recorder, native->window());
        });
    }
};

TEST_F(NativeEdits, ActivatingTheFormFocusesTheNativeWindowAndKeepsItsSelection) {
    with_native([](EditForm& form, skintest::Recorder&, ce::HWND window) {
        form.edit.focus();
        form.edit.set_selection(1, 2);
        ce::set_focus(form.window());
        ASSERT_EQ(ce::get_focus(), form.window());
        // Activating the form moves the focus from the form's window to the edit window.
        ce::send_message(form.window(), ce::WM_ACTIVATE, ce::WA_ACTIVE, 0);
        EXPECT_EQ(ce::get_focus(), window);
        // Only the window took the focus: the field's own focus gain would select all.
        ce::DWORD from = 0, to = 0;
        ce::send_message(window, ce::EM_GETSEL, ce::WPARAM(&from), ce::LPARAM(&to));
        EXPECT_EQ(std::pair(from, to), std::pair(ce::DWORD(1), ce::DWORD(2)));
    });
}

TEST_F(NativeEdits, TheNativeWindowFollowsTheControl) {
    with_native([](EditForm& form, skintest::Recorder& recorder, ce::HWND window) {
        ControlEdit& e = form.edit;
        ASSERT_NE(window, 0u);
        EXPECT_EQ(ce::get_class_name(window), u"EDIT");
        EXPECT_EQ(ce::get_parent(window), form.window());
        // The window's style must contain every bit of the mask.
        EXPECT_EQ(ce::get_window_long(window, ce::GWL_STYLE) & 0x40800000, 0x40800000);
        EXPECT_EQ(ce::get_window_text(window), u"abc");
        EXPECT_TRUE(ce::is_window_visible(window));
        ce::RECT r;
        ce::get_window_rect(window, &r);
        ce::POINT origin{0, 0};
        ce::client_to_screen(form.window(), &origin);
        // Measured from the form's client origin, the window's rect equals the field's skin rect.
        EXPECT_EQ((std::array<int, 4>{r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top}),
                  (std::array<int, 4>{10, 40, 100, 24}));
        // The control neither paints nor is hit; the window edits.
        EXPECT_FALSE(e.hit_test({20, 50}));
        EXPECT_FALSE(e.on_char(u"x"));
        EXPECT_FALSE(e.on_key_down(key::kLeft));
        // Text, selection and the read-only flag set on the control reach the window.
        e.set_text(u"hello");
        EXPECT_EQ(ce::get_window_text(window), u"hello");
        e.set_selection(1, 3);
        ce::DWORD from = 0, to = 0;
        ce::send_message(window, ce::EM_GETSEL, ce::WPARAM(&from), ce::LPARAM(&to));
        EXPECT_EQ(std::pair(from, to), std::pair(ce::DWORD(1), ce::DWORD(3)));
        e.set_readonly(true);
        EXPECT_NE(ce::get_window_long(window, ce::GWL_STYLE) & ce::ES_READONLY, 0);
        e.set_visible(false);
        EXPECT_FALSE(ce::is_window_visible(window));
        e.set_visible(true);
        // take_native_focus gives the window the focus and reports true.
        EXPECT_TRUE(e.take_native_focus());
        EXPECT_EQ(ce::get_focus(), window);

        // The window's text comes back to the control once, and only when new.
        recorder.take();
        // Sends the form the EN_CHANGE notice an edit window sends its parent: the code in the
        // high word of wParam and the window as lParam.
        auto changed = [&] {
            ce::send_message(form.window(), ce::WM_COMMAND, ce::WPARAM(ce::EN_CHANGE) << 16, ce::LPARAM(window));
        };
        changed();
        // The window still holds hello, which the control already has, so the notice raises
        // nothing.
        EXPECT_TRUE(recorder.take().empty());
        // The caret at 5 must be pulled back to 2 when the window's text becomes hi.
        e.set_selection(5, 5);
        ce::set_window_text(window, u"hi");
        changed();
        EXPECT_EQ(text_of(e), "hi");
        EXPECT_EQ(recorder.take(), std::vector<std::string>{"event 16 E"});
        EXPECT_EQ(std::pair(e.anchor(), e.caret()), std::pair(2, 2)) << "kept within the shorter text";

        // Keys typed into the window reach the container: Down moves the focus on.
        e.focus();
        // Down typed into the window moves the focus on to Other.
        ce::send_message(window, ce::WM_KEYDOWN, ce::VK_DOWN, 0);
        EXPECT_EQ(form.focused_control(), form.find(u"Other"));
    });
}

// Destroying the field destroys its window, and a late EN_CHANGE for the old handle must reach
// none of the gone control's hooks.
TEST_F(NativeEdits, DestructionTakesTheWindowAndBothHooks) {
    run([] {
        skinner::additions::force_smartphone_mode(true);
        os::Application app(0, u"t");
        skintest::write_file(u"\\s.skin", edit_archive());
        skinner::Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        skinner::Form form(nullptr, properties, u"F", nullptr);
        // Held in a unique_ptr so the field can be destroyed while the form lives on.
        auto edit = std::make_unique<ControlEdit>(form, u"E");
        form.layout();
        const ce::HWND window = dynamic_cast<skinner::additions::ControlEditNativeImpl&>(*edit->impl()).window();
        edit.reset();
        EXPECT_FALSE(ce::is_window(window));
        // A late change notice for the old window reaches no hook of the gone control.
        ce::send_message(form.window(), ce::WM_COMMAND, ce::WPARAM(ce::EN_CHANGE) << 16, ce::LPARAM(window));
    });
}

}  // namespace
