// Skinned buttons: presses by stylus and Enter, the behaviour each action gets on each
// platform, and what those behaviours do with the form window.
#include "skinner/button.h"

#include <gtest/gtest.h>

#include <sstream>

#include "button_behaviours.h"
#include "ce/dialog.h"
#include "skinner/keys.h"
#include "widget_fixture.h"

namespace {

using skinner::ControlButton;
using skinner::Form;
using skinner::Point;
using skintest::Recorder;
using skintest::widget;
using skintest::widget_archive;
using P = ce::PlatformProfile::Platform;

// The Normal picture given to every button in PressSequences. The cases expect it to leave the
// button's corner at (10, 10) unhit.
constexpr char16_t kCorners[] = u"0 0 2 2 14 14 16 16 s img/frame";

class Buttons : public skintest::WidgetTest {};

// Steps: "K"/"k" Enter down/up, "D x y"/"U x y" stylus down/up, "L" the form loses the
// focus.
void act(Form& form, const std::string& steps) {
    // Steps are split on whitespace. "D" and "U" read two more integers as form coordinates; other
    // letters take none.
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        int x = 0, y = 0;
        if (step == "D" || step == "U") in >> x >> y;
        if (step == "K") form.on_key_down(skinner::key::kEnter);
        if (step == "k") form.on_key_up(skinner::key::kEnter);
        if (step == "D") form.on_button_down(0, {x, y}, 0);
        if (step == "U") form.on_button_up(0, {x, y}, 0);
        if (step == "L") form.set_focus(false);
    }
}

// Each case gets a fresh archive with one button B at (10, 10) sized 100 by 40. A stylus click
// reports where it was released; an Enter press reports the centre, (10 + 50, 10 + 20) = (60, 30).
TEST_F(Buttons, PressSequences) {
    struct Case {
        const char* steps;
        std::int32_t enabled;
        std::vector<std::string> events;
    };
    // A case lists the events the Recorder should hold afterwards, formatted as "event <number>
    // <name> <flags> <x> <y>".
    const Case cases[] = {
        {"K k", 1, {"event 0 B 0 60 30"}},  // at the centre, flags 0
        {"D 20 20 U 30 25", 1, {"event 0 B 0 30 25"}},
        {"D 20 20 U 200 100", 1, {}},  // let go outside
        {"D 20 20 U 10 10", 1, {}},    // over a transparent corner
        {"D 10 10 U 10 10", 1, {}},    // pressed there: not hit at all
        {"K D 20 20 U 20 20", 1, {}},  // Enter still held
        {"K D 20 20 U 20 20 k", 1, {"event 0 B 0 60 30"}},
        {"K D 20 20 k U 20 20", 1, {"event 0 B 0 20 20"}},
        {"K L k", 1, {}},  // the key press ends with the focus
        {"D 20 20 U 20 20 K k", 0, {}},
    };
    for (const Case& c : cases) {
        // The picture is set on the archive's control before the form is built from it.
        const auto archive = widget_archive(
            {widget(u"B", u"Button", {10, 10, 100, 40}, {}, {{u"Enabled", c.enabled}})},
            [](auto& form) { form.controls[0].properties.pictures[u"Normal"] = kCorners; });
        with(archive, [&](Form& form, Recorder& events) {
            act(form, c.steps);
            EXPECT_EQ(events.take(), c.events) << c.steps;
            const auto& button = dynamic_cast<const ControlButton&>(*form.find(u"B"));
            // The button should show its disabled look exactly when Enabled is 0, whatever the
            // steps did.
            EXPECT_EQ(button.current_look() == ControlButton::kDisabled, !c.enabled);
        });
    }
}

// numbered(3) gives "B3"; the digits are ASCII, so copying them into a u16string keeps them.
std::u16string numbered(std::size_t i) {
    const std::string digits = std::to_string(i);
    return u"B" + std::u16string(digits.begin(), digits.end());
}

// The behaviour's class, its two flags, and its menu category when it is a menu entry.
std::string describe(const ControlButton& button) {
    using namespace skinner;
    // A button with no behaviour reads as "none", as for BUTTON_SYSMENU below.
    const ControlButtonImpl* b = button.behaviour();
    if (!b) return "none";
    // The first dynamic_cast that succeeds gives the name. If one listed class derives from
    // another, putting the derived class earlier keeps its name.
    std::string name = dynamic_cast<const ControlButtonImplMenu5PocketOK*>(b)    ? "Menu5PocketOK"
                       : dynamic_cast<const ControlButtonCloseSmartphone*>(b)    ? "CloseSmartphone"
                       : dynamic_cast<const ControlButtonImplMenuSmartphone*>(b) ? "MenuSmartphone"
                       : dynamic_cast<const ControlButtonImplMenu5Pocket*>(b)    ? "Menu5Pocket"
                       : dynamic_cast<const ControlButtonImplOKPocket*>(b)       ? "OKPocket"
                       : dynamic_cast<const ControlButtonImplClosePocket*>(b)    ? "ClosePocket"
                       : dynamic_cast<const ControlButtonImplCaptionPocket*>(b)  ? "Caption"
                                                                                 : "plain";
    // Two digits follow, for drawn then focusable; "11" means both.
    name += std::string(" ") + (b->drawn() ? "1" : "0") + (b->focusable() ? "1" : "0");
    // Only a behaviour that is also a menu item gets its category, quoted, so an empty category
    // shows as ''.
    if (const auto* item = dynamic_cast<const MenuManager::Item*>(b))
        name += " '" + liba::utf8_encode(item->get_category()) + "'";
    return name;
}

TEST_F(Buttons, BehaviourByActionAndPlatform) {
    struct Platform {
        P platform;
        ce::DWORD os_major;
    };
    // Kept in the same order as each case's `expected` array: Pocket PC OS 5, Pocket PC OS 4,
    // Smartphone.
    const Platform platforms[] = {{P::PocketPC, 5}, {P::PocketPC, 4}, {P::Smartphone, 5}};
    struct Case {
        const char16_t* action;
        std::int32_t want_focus;
        std::array<const char*, 3> expected;  // Pocket PC OS 5, OS 4, Smartphone
    };
    const Case cases[] = {
        {u"NOTHING", 1, {"plain 11", "plain 11", "MenuSmartphone 11 ''"}},
        {u"NOTHING", 0, {"plain 11", "plain 11", "plain 10"}},
        {u"unknown", 1, {"plain 11", "plain 11", "MenuSmartphone 11 ''"}},
        {u"CAPTION", 1, {"Caption 11", "Caption 11", "Caption 11"}},
        {u"BORDER_LEFT", 1, {"plain 00", "plain 00", "plain 00"}},
        {u"CORNER_TOP_RIGHT", 1, {"plain 00", "plain 00", "plain 00"}},
        {u"BUTTON_CLOSE", 1, {"ClosePocket 11", "ClosePocket 11", "CloseSmartphone 11 ''"}},
        {u"BUTTON_MINIMIZE", 1, {"plain 11", "plain 11", "plain 00"}},
        {u"BUTTON_MAXIMIZE", 1, {"plain 11", "plain 11", "plain 00"}},
        {u"BUTTON_SYSMENU", 1, {"none", "none", "none"}},
        {u"BUTTON_OK", 1, {"Menu5PocketOK 11 '#smartphone_ok#'", "OKPocket 11", "MenuSmartphone 11 '#smartphone_ok#'"}},
        {u"BUTTON_CANCEL",
         1,
         {"Menu5Pocket 11 '#smartphone_menu#'", "plain 11", "MenuSmartphone 11 '#smartphone_menu#'"}},
    };
    for (std::size_t p = 0; p < std::size(platforms); ++p) {
        // The platform is switched before the archive is built, so each button picks its behaviour
        // for that platform.
        on(platforms[p].platform, platforms[p].os_major);
        std::vector<std::string> got, expected;
        // Both lists carry the action name in case order, so a failed comparison shows which
        // action differed.
        for (const Case& c : cases) expected.push_back(liba::utf8_encode(c.action) + ": " + c.expected[p]);
        with(widget_archive([&] {
                 std::vector<skinwriter::SkinWriter::Control> all;
                 for (std::size_t i = 0; i < std::size(cases); ++i)
                     all.push_back(widget(numbered(i), u"Auto.Button", {0, std::int32_t(i), 10, 1},
                                          {{u"Action", cases[i].action}}, {{u"WantFocus", cases[i].want_focus}}));
                 return all;
             }()),
             [&](Form& form, Recorder&) {
                 for (std::size_t i = 0; i < std::size(cases); ++i) {
                     const auto& button = dynamic_cast<const ControlButton&>(*form.find(numbered(i)));
                     got.push_back(liba::utf8_encode(cases[i].action) + ": " + describe(button));
                     // A focusable behaviour keeps what the skin says; the others never take it.
                     const bool focusable = !button.behaviour() || button.behaviour()->focusable();
                     // want_focus should be the skin's WantFocus, except that a behaviour that is
                     // not focusable always clears it.
                     EXPECT_EQ(button.want_focus(), cases[i].want_focus && focusable);
                 }
             });
        EXPECT_EQ(got, expected) << p;
    }
}

// A BUTTON_SYSMENU button has no behaviour. It should still take the focus and report both a
// stylus click and an Enter press after a text change and being hidden and shown again.
TEST_F(Buttons, ButtonWithoutBehaviourIsDrawnHitAndFocused) {
    with(widget_archive({widget(u"S", u"ButtonSystem", {10, 10, 100, 40}, {{u"Action", u"BUTTON_SYSMENU"}})}),
         [](Form& form, Recorder& events) {
             auto& button = dynamic_cast<ControlButton&>(*form.find(u"S"));
             EXPECT_EQ(button.behaviour(), nullptr);
             EXPECT_TRUE(button.has_focus());
             button.set_text(u"Sys");
             button.set_visible(false);
             button.set_visible(true);
             act(form, "D 20 20 U 20 20 K k");
             // The stylus click reports its point (20, 20); Enter reports the centre (60, 30).
             EXPECT_EQ(events.take(), (std::vector<std::string>{"event 0 S 0 20 20", "event 0 S 0 60 30"}));
         });
}

// The first can_close call sees refusals 1, returns false and leaves 0. The second sees 0, returns
// true and leaves -1.
struct Stubborn : Form {
    using Form::Form;
    int refusals = 1;
    bool can_close() override { return refusals-- <= 0; }
};

TEST_F(Buttons, CloseButtonPostsTheCloseTheFormMayRefuse) {
    with<Stubborn>(widget_archive({widget(u"X", u"Button", {10, 10, 100, 40}, {{u"Action", u"BUTTON_CLOSE"}})}),
                   [](Stubborn& form, Recorder& events) {
                       // Two clicks, each of which posts a close.
                       act(form, "D 20 20 U 20 20 D 20 20 U 20 20");
                       EXPECT_EQ(events.take().size(), 2u);
                       // The modal loop handles both posted closes: the first is refused and the
                       // second ends the loop.
                       form.do_modal();  // the first close is refused, the second ends the loop
                       // -1 shows that can_close was called exactly twice.
                       EXPECT_EQ(form.refusals, -1);
                       EXPECT_FALSE(ce::is_window_visible(form.window()));
                   });
}

TEST_F(Buttons, CaptionFollowsTheText) {
    with(widget_archive({widget(u"C", u"Button", {0, 0, 240, 20}, {{u"Action", u"CAPTION"}, {u"Text", u"Hi"}})}),
         [](Form& form, Recorder&) {
             // A CAPTION button puts its text into the form window's title and keeps it in step
             // when the text changes.
             EXPECT_EQ(ce::get_window_text(form.window()), u"Hi");
             dynamic_cast<ControlButton&>(*form.find(u"C")).set_text(u"Widgets");
             EXPECT_EQ(ce::get_window_text(form.window()), u"Widgets");
         });
}

// The WS_EX_CAPTIONOKBTN extended style of `window`, tested as a bool.
bool has_title_ok(ce::HWND window) { return ce::get_window_long(window, ce::GWL_EXSTYLE) & ce::WS_EX_CAPTIONOKBTN; }

TEST_F(Buttons, TitleBarOkClicksTheButtonOnce) {
    for (ce::DWORD os : {4u, 5u}) {
        // Run on Pocket PC OS 4 and OS 5.
        on(P::PocketPC, os);
        // "Ok" is the program's own, so that the test can delete it.
        with(widget_archive({widget(u"Ok", u"Mine", {10, 56, 60, 24}, {{u"Action", u"BUTTON_OK"}})}),
             [&](Form& form, Recorder& events) {
                 // Made by the test so that reset can destroy it while the form goes on.
                 auto ok = std::make_unique<ControlButton>(form, u"Ok");
                 form.layout();
                 EXPECT_TRUE(has_title_ok(form.window())) << os;
                 // WM_COMMAND with IDOK stands for the title bar's OK. It clicks the button once,
                 // at its centre: (10 + 30, 56 + 12) = (40, 68).
                 ce::send_message(form.window(), ce::WM_COMMAND, ce::IDOK, 0);
                 EXPECT_EQ(events.take(), (std::vector<std::string>{"event 0 Ok 0 40 68"})) << os;
                 // Destroying the button must clear the style and stop the click, which the next
                 // send checks.
                 ok.reset();
                 EXPECT_FALSE(has_title_ok(form.window())) << os;
                 ce::send_message(form.window(), ce::WM_COMMAND, ce::IDOK, 0);
                 EXPECT_TRUE(events.take().empty());
             });
    }
}

TEST_F(Buttons, MenuEntriesFollowVisibilityAndLife) {
    with(widget_archive({widget(u"Ok", u"Button", {10, 56, 60, 24}, {{u"Action", u"BUTTON_OK"}}),
                         widget(u"Cancel", u"Button", {80, 56, 60, 24}, {{u"Action", u"BUTTON_CANCEL"}}),
                         widget(u"Hidden", u"Button", {0, 0, 9, 9}, {{u"Action", u"BUTTON_CANCEL"}}, {{u"Visible", 0}}),
                         widget(u"Mine", u"Mine", {0, 0, 9, 9}, {{u"Action", u"BUTTON_CANCEL"}})}),
         [](Form& form, Recorder&) {
             auto names = [&] {
                 std::vector<std::u16string> all;
                 for (const auto* item : form.menu_items()) all.push_back(item->get_menu_item().id);
                 return all;
             };
             // Hidden has Visible 0, and Mine is listed only once the test's own ControlButton
             // exists.
             EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ok", u"Cancel"}));
             auto mine = std::make_unique<ControlButton>(form, u"Mine");
             form.layout();
             EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ok", u"Cancel", u"Mine"}));
             // Hiding a button drops its menu entry; showing it again puts the entry back.
             form.find(u"Cancel")->set_visible(false);
             EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ok", u"Mine"}));
             form.find(u"Cancel")->set_visible(true);
             form.find(u"Hidden")->set_visible(true);
             form.set_visible(false);
             // Ok, Cancel, Hidden and Mine are each listed once, so showing the form again does
             // not add entries twice.
             form.set_visible(true);  // shown again: each entry is still held once
             EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ok", u"Cancel", u"Hidden", u"Mine"}));
             mine.reset();
             EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ok", u"Cancel", u"Hidden"}));
             const auto entry = form.menu_items()[0]->get_menu_item();
             // An entry's owner is the control that made it, and it starts enabled.
             EXPECT_EQ(entry.owner, form.find(u"Ok"));
             EXPECT_TRUE(entry.enabled);
         });
}

// Run once with a stylus click and once with an Enter press, so both ways of clicking are checked.
TEST_F(Buttons, ListenerMayDeleteOrReloadTheButtonDuringItsClick) {
    for (const char* steps : {"D 20 20 U 20 20", "K k"}) {
        with(widget_archive({widget(u"B", u"Mine", {10, 10, 100, 40}, {{u"Action", u"BUTTON_CLOSE"}}),
                             widget(u"R", u"Button", {10, 60, 100, 40}, {{u"Action", u"BUTTON_OK"}})}),
             [&](Form& form, Recorder& events) {
                 auto button = std::make_unique<ControlButton>(form, u"B");
                 form.layout();
                 button->focus();
                 // A click on B deletes B inside its own click. A click on any other button
                 // reloads the skin.
                 events.then = [&](int number, skinner::Control& source) {
                     if (number != 0) return;
                     if (&source == button.get())
                         button.reset();
                     else
                         form.properties().refresh_skin();
                 };
                 act(form, steps);
                 // B was destroyed by its own listener.
                 EXPECT_EQ(button, nullptr);
                 form.find(u"R")->focus();
                 // R's rectangle starts at (10, 60), so (20, 70) is inside it.
                 act(form, std::string(steps) == "K k" ? "K k" : "D 20 70 U 20 70");
                 // One event for B's click and one for R's.
                 EXPECT_EQ(events.take().size(), 2u) << steps;
                 // Only R's OK entry is left after B was deleted and the skin reloaded.
                 EXPECT_EQ(form.menu_items().size(), 1u);
             });
    }
}

}  // namespace
