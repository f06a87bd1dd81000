// Forms' menus: the Pocket PC bar with a button per entry (OS 4) or two soft buttons
// (OS 5), the Smartphone's soft keys, the commands they give and the id pools.
#include "ce/menu.h"

#include <gtest/gtest.h>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/window.h"
#include "skinner/form_impl.h"
#include "skinner/keys.h"
#include "skinner/menu_manager.h"
#include "widget_fixture.h"

namespace {

using skinner::Form;
using skinner::VBCollection;
using skintest::Recorder;
using skintest::widget;
using skintest::widget_archive;
using P = ce::PlatformProfile::Platform;

// A program's control with a menu entry; one with `children` opens them as a submenu,
// filled when it is about to open.
class Contributor : public skinner::Control, public skinner::MenuManager::Item {
public:
    Contributor(Form& form, std::u16string name, std::u16string category, std::vector<std::u16string> children = {},
                std::int32_t image = -1)
        : Control(form, name, skinner::Creation::kNamed),
          form_(form),
          category_(std::move(category)),
          children_(std::move(children)),
          image_(image) {
        // Registering in the constructor puts the entry on the form's list at once, but the bar
        // only shows it after the next settle.
        form.add_menu_item(*this);
    }
    // Unregistering here drops the entry from the form's list; the bar keeps its button until it
    // is rebuilt, which is what the "opens empty" case below relies on.
    ~Contributor() override { form_.remove_menu_item(*this); }

    // Event 21 asks the control to fill its submenu. Each child name is appended as a record owned
    // by this control, so a pick on it comes back here as event 13. Every event, 21 included,
    // still goes on to the base handler.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override {
        if (number == 21) {
            // Event 21's argument is taken to point at the record being filled; no other event's
            // argument is read this way.
            auto& record = *reinterpret_cast<VBCollection*>(argument);
            for (const auto& child : children_) record.children.push_back({{}, child, this, child});
        }
        return Control::on_event(number, source, argument, second);
    }
    // The name serves as both id and text, so "&Go" reports "&Go &Go" when picked, while the bar
    // shows it as "Go".
    VBCollection get_menu_item() const override {
        VBCollection record;
        record.id = record.text = name();
        // The owner field is non-const, so the const method must cast to hand itself out.
        record.owner = const_cast<Contributor*>(this);
        record.image_index = image_;
        return record;
    }
    // Having children is what makes the bar give this entry a drop-down button, shown as "v" by
    // buttons().
    bool has_submenu() const override { return !children_.empty(); }
    std::u16string get_category() const override { return category_; }
    std::int32_t get_command_id() const override { return id() + 1000000; }

private:
    // Kept so the destructor can unregister from the same form.
    Form& form_;
    std::u16string category_;
    std::vector<std::u16string> children_;
    std::int32_t image_;
};

// A handled message, after which the form finishes a pending menu refresh.
void settle(Form& form) { ce::send_message(form.window(), ce::WM_TIMER, 0, 0); }

// The bar's buttons as "text command", a drop-down marked "v".
std::vector<std::string> buttons(Form& form) {
    std::vector<std::string> all;
    const ce::HWND bar = form.impl().menu().bar();
    // The bar reports its own button count, so the list follows whatever the last rebuild made.
    const int count = int(ce::send_message(bar, ce::TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Zeroed, so a button without text reads back as an empty string.
        char16_t text[64] = {};
        ce::TBBUTTONINFO info;
        // TBIF_BYINDEX makes the WPARAM a position on the bar rather than a command number.
        info.dwMask = ce::TBIF_BYINDEX | ce::TBIF_TEXT | ce::TBIF_COMMAND | ce::TBIF_STYLE;
        info.pszText = text;
        info.cchText = 64;
        ce::send_message(bar, ce::TB_GETBUTTONINFO, ce::WPARAM(i), ce::LPARAM(&info));
        std::string line = liba::utf8_encode(text) + " " + std::to_string(info.idCommand);
        if (info.fsStyle & ce::TBSTYLE_DROPDOWN) line += " v";
        all.push_back(line);
    }
    return all;
}

// Imitates a pick from a menu or bar: the number goes in WPARAM and LPARAM stays 0.
void command(Form& form, int number) { ce::send_message(form.window(), ce::WM_COMMAND, ce::WPARAM(number), 0); }

// Asks the form to fill a popup for the button of `number`; the popup's entry count.
int open_popup(Form& form, int number) {
    // The popup is seeded with one "stale" entry. A count of 1 afterwards means the form left it
    // alone; 0 means the form cleared it and added nothing.
    const ce::HMENU popup = ce::create_popup_menu();
    ce::append_menu(popup, ce::MF_STRING, 1, u"stale");
    // LPARAM carries the command number of the button whose popup is opening.
    ce::send_message(form.window(), ce::WM_INITMENUPOPUP, ce::WPARAM(popup), ce::LPARAM(number));
    const int count = ce::get_menu_item_count(popup);
    ce::destroy_menu(popup);
    return count;
}

class Menus : public skintest::WidgetTest {};

// On Pocket PC OS 4 each entry gets its own button, numbered from 100 in the order the entries
// were added.
TEST_F(Menus, MenuModeGivesEachEntryAButtonAndNumbersFrom100) {
    on(P::PocketPC, 4);
    with(widget_archive({}), [](Form& form, Recorder& events) {
        settle(form);
        // A handle of 0 means no bar was made.
        EXPECT_EQ(form.impl().menu().bar(), 0u);  // no entries, no bar
        Contributor go(form, u"&Go", u"Tools");
        Contributor tools(form, u"Tools", u"Tools", {u"A", u"B"});
        settle(form);
        EXPECT_EQ(buttons(form), (std::vector<std::string>{"Go 100", "Tools 101 v"}));
        command(form, 100);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 13 &Go &Go"}));
        // The popup's entries A and B are numbered after the bar's buttons, so A is 102 and B is
        // 103.
        EXPECT_EQ(open_popup(form, 101), 2);  // filled through event 21
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 21 Tools"}));
        // 103 is B, the second of the popup's entries.
        command(form, 103);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 13 Tools B"}));
        // Opening it again numbers its entries afresh.
        EXPECT_EQ(open_popup(form, 101), 2);
        events.take();
        command(form, 103);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 13 Tools B"}));
        // 1 and 99 fall below the pool, 104 is one past the last popup entry, and 40000 is far
        // outside it; none of them raises an event.
        for (int ignored : {1, 99, 104, 40000}) command(form, ignored);
        // 99 is no button and 102 is only a popup entry, so neither fills a popup and the stale
        // entry stays, giving 1.
        for (int ignored : {99, 102}) EXPECT_EQ(open_popup(form, ignored), 1);
        EXPECT_TRUE(events.take().empty());
        // A drop-down whose entry went before the bar was rebuilt opens empty.
        {
            // "More" gets button 102. Once it goes out of scope, no settle runs, so the bar keeps
            // that button.
            Contributor more(form, u"More", u"Tools", {u"C"});
            settle(form);
            EXPECT_EQ(buttons(form).size(), 3u);
        }
        // Its owner is gone, so the form clears the popup and fills nothing: 0 entries.
        EXPECT_EQ(open_popup(form, 102), 0);
        EXPECT_TRUE(events.take().empty());
    });
}

TEST_F(Menus, BarImagesComeFromAStripAtAnyDensity) {
    // The check is repeated at each density, and the profile is changed before on() so each pass
    // starts with it.
    for (int dpi : {96, 120, 192}) {
        config_.profile.logical_dpi = dpi;
        on(P::PocketPC, 4);
        with(widget_archive({}), [&](Form& form, Recorder&) {
            Contributor first(form, u"First", u"Tools", {}, 0);
            Contributor last(form, u"Last", u"Tools", {}, 3);
            // Image 3 is the last in a strip of four, so image 4 is beyond it and gets no image.
            Contributor past(form, u"Past", u"Tools", {}, 4);  // each strip holds four
            settle(form);
            std::vector<int> images;
            const ce::HWND bar = form.impl().menu().bar();
            for (int i = 0; i < 3; ++i) {
                ce::TBBUTTONINFO info;
                info.dwMask = ce::TBIF_BYINDEX | ce::TBIF_IMAGE;
                ce::send_message(bar, ce::TB_GETBUTTONINFO, ce::WPARAM(i), ce::LPARAM(&info));
                images.push_back(info.iImage);
            }
            EXPECT_GE(images[0], 0) << dpi;
            // Images index into one strip, so image 3 sits three places after image 0.
            EXPECT_EQ(images[1], images[0] + 3) << dpi;
            EXPECT_EQ(images[2], ce::I_IMAGENONE) << dpi;
        });
    }
}

TEST_F(Menus, SoftButtonsCollectTheEntriesByCategory) {
    const auto archive = widget_archive(
        {widget(u"Ok", u"Button", {10, 56, 60, 24}, {{u"Action", u"BUTTON_OK"}, {u"Text", u"Done"}}),
         widget(u"Cancel", u"Button", {80, 56, 60, 24}, {{u"Action", u"BUTTON_CANCEL"}, {u"Text", u"Back"}}),
         widget(u"menuSoftButtonOk", u"", {0, 0, 0, 0}, {{u"Action", u"Action"}}),
         widget(u"menuSoftButtonMenu", u"", {0, 0, 0, 0}, {{u"Menu", u"Menu"}})});
    with(archive, [](Form& form, Recorder& events) {
        Contributor sort(form, u"Sort", u"Tools");
        settle(form);
        // The left key takes the OK button's text. The right key is a drop-down because the form
        // has an entry to list.
        EXPECT_EQ(buttons(form), (std::vector<std::string>{"Done 100", "Menu 101 v"}));
        command(form, 100);
        // Picking the left key clicks Ok at its centre: 10 + 60/2 = 40 and 56 + 24/2 = 68.
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 0 Ok 0 40 68"}));
        // Other categories first, then the menu key's own.
        const ce::HMENU popup = ce::create_popup_menu();
        ce::send_message(form.window(), ce::WM_INITMENUPOPUP, ce::WPARAM(popup), 101);
        // Two entries: Sort, from another category, then Cancel, the menu key's own; they take 102
        // and 103.
        EXPECT_EQ(ce::get_menu_item_count(popup), 2);
        ce::destroy_menu(popup);
        command(form, 102);
        command(form, 103);
        // Cancel is clicked at its centre: 80 + 60/2 = 110, 68.
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 13 Sort Sort", "event 0 Cancel 0 110 68"}));

        // A disabled button's key is disabled too, and its command does nothing.
        form.find(u"Ok")->set_enabled(false);
        settle(form);
        ce::TBBUTTONINFO state;
        state.dwMask = ce::TBIF_BYINDEX | ce::TBIF_STATE;
        ce::send_message(form.impl().menu().bar(), ce::TB_GETBUTTONINFO, 0, ce::LPARAM(&state));
        // The key's state follows the button's enabled flag after a settle.
        EXPECT_EQ(state.fsState & ce::TBSTATE_ENABLED, 0);
        command(form, 100);
        EXPECT_TRUE(events.take().empty());
        form.find(u"Ok")->set_enabled(true);

        // Without entries of its own a key shows the skin's text and does nothing.
        form.find(u"Ok")->set_visible(false);
        form.find(u"Cancel")->set_visible(false);
        settle(form);
        // With both buttons hidden, the left key falls back to the skin's "Action" text. Sort is
        // then the only entry, so it takes the right key directly, with no drop-down.
        EXPECT_EQ(buttons(form), (std::vector<std::string>{"Action 100", "Sort 101"}));
        command(form, 100);
        // Only 101 raises an event; the fallback key's 100 does nothing.
        command(form, 101);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 13 Sort Sort"}));
    });
}

TEST_F(Menus, SmartphoneSoftKeys) {
    on(P::Smartphone, 5);
    const auto archive = widget_archive(
        {widget(u"Ok", u"Button", {10, 56, 60, 24}, {{u"Action", u"BUTTON_OK"}, {u"Text", u"Done"}}),
         widget(u"Plain", u"Button", {0, 0, 10, 10}, {{u"Text", u"Plain"}}, {{u"WantFocus", 0}}),
         widget(u"menuSoftButtonMenu", u"", {0, 0, 0, 0}, {{u"Menu", u"Menu"}})});
    // The pick is scripted before the form runs, so the popup opened by the menu key answers
    // "Sort".
    ce::script_menu_pick(device(), u"Sort");
    with(archive, [](Form& form, Recorder& events) {
        Contributor sort(form, u"Sort", u"#smartphone_menu#");
        Contributor tab(form, u"Tab", u"#smartphone_tab#");
        settle(form);
        const ce::HWND bar = form.impl().menu().bar();
        ASSERT_NE(bar, 0u);
        auto key_text = [&](int command) {
            char16_t text[32] = {};
            ce::TBBUTTONINFO info;
            info.dwMask = ce::TBIF_TEXT;
            info.pszText = text;
            info.cchText = 32;
            // Without TBIF_BYINDEX the WPARAM is a command number, here the soft key's 18200 or
            // 18201.
            ce::send_message(bar, ce::TB_GETBUTTONINFO, ce::WPARAM(command), ce::LPARAM(&info));
            return std::u16string(text);
        };
        EXPECT_EQ(key_text(18201), u"Done");
        EXPECT_EQ(key_text(18200), u"Menu");
        command(form, 18201);  // one entry: no popup
        command(form, 18200);  // the scripted pick
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 0 Ok 0 40 68", "event 13 Sort Sort"}));
    });
    // The one popup listed both the menu and the tab categories' entries.
    EXPECT_EQ(trace_events("popup-menu"), (std::vector<std::string>{"popup-menu \"Sort|Tab\" -> \"Sort\""}));
}

TEST_F(Menus, SmartphoneBackGoesToAFocusedEditElseToTheForm) {
    on(P::Smartphone, 5);
    with(widget_archive({}), [](Form& form, Recorder&) {
        std::vector<std::string> seen;
        struct Keys : skinner::Control {
            Keys(Form& form, std::vector<std::string>& seen)
                : Control(form, u"K", skinner::Creation::kNamed), seen(seen) {}
            bool on_key_down(int key) override { return seen.push_back("down " + std::to_string(key)), true; }
            bool on_key_up(int key) override { return seen.push_back("up " + std::to_string(key)), true; }
            std::vector<std::string>& seen;
        } keys(form, seen);
        keys.focus();
        // The low word of back_up carries the key-up flag, so the two hotkeys are the back key's
        // press and its release.
        const ce::LPARAM back = ce::MAKELPARAM(0, 0x1B), back_up = ce::MAKELPARAM(0x1000, 0x1B);
        ce::send_message(form.window(), ce::WM_HOTKEY, 0, back);
        ce::send_message(form.window(), ce::WM_HOTKEY, 0, back_up);
        // With a skin control focused, back reaches it as key 8, both down and up.
        EXPECT_EQ(seen, (std::vector<std::string>{"down 8", "up 8"}));

        // A native edit child of the form, focused below, is what sends back elsewhere.
        const ce::HWND edit = ce::create_window_ex(0, u"EDIT", u"ab", ce::WS_CHILD | ce::WS_VISIBLE, 0, 0, 100, 20,
                                                   form.window(), 0, 0, nullptr);
        ce::set_focus(edit);
        // The caret is placed after "ab", so a backspace removes the "b".
        ce::send_message(edit, ce::EM_SETSEL, 2, 2);
        ce::send_message(form.window(), ce::WM_HOTKEY, 0, back);
        ce::send_message(form.window(), ce::WM_HOTKEY, 0, back_up);
        ce::MSG msg;
        // The edit's keystrokes arrive as posted messages, so the queue is pumped before its text
        // is read.
        while (ce::peek_message(&msg, 0, 0, 0, ce::PM_REMOVE)) {
            ce::translate_message(&msg);
            ce::dispatch_message(&msg);
        }
        EXPECT_EQ(ce::get_window_text(edit), u"a");
        // Still two entries: while the edit had focus, back never reached the skin control.
        EXPECT_EQ(seen.size(), 2u);
    });
}

// Each form with an entry takes a bar of the mode from a fixed pool; on the sixth, a message box
// is shown and the process ends with code 1.
TEST_F(Menus, SixthBarOfAModeEndsTheProgram) {
    install_resources();
    // This runs in a separate process, because the program ends inside it.
    ce::DWORD pid = spawn([] {
        os::Application app(ce::HINSTANCE(ce::load_library(u"\\skinres.dll")), u"t");
        skintest::write_file(u"\\s.skin", widget_archive({}));
        skinner::Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        // The process ends inside the sixth settle; what it made goes as the stack unwinds.
        std::vector<std::pair<std::unique_ptr<Form>, std::unique_ptr<Contributor>>> made;
        for (int i = 0; i < 6; ++i) {
            auto form = std::make_unique<Form>(nullptr, properties, u"F", nullptr);
            auto contributor = std::make_unique<Contributor>(*form, u"Sort", u"Tools");
            made.emplace_back(std::move(form), std::move(contributor));
            settle(*made.back().first);
        }
    });
    // Waiting for idle lets the message box be open before it is answered.
    device().wait_idle();
    ce::answer_open_message_box(device(), ce::IDOK);
    // Exit code 1 is the program's end after the box is dismissed.
    EXPECT_EQ(device().wait_process(pid), 1u);
    const auto boxes = trace_events("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "message-box \"ControlMenuMainImpl\" \"Add more tolbar ids to the resource file! "
              ":)\" 0x0 -> OK");
}

}  // namespace
