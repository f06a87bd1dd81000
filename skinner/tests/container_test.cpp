/*
 * Drives a Container through skins written on the fly, with a Probe standing in for each control
 * and logging what reaches it into a shared list of strings. The tests cover anchoring when the
 * container is resized, the design size chosen per platform, tab and arrow focus order with
 * wrap-around, when key input reaches the focused control, pointer capture across buttons, and how
 * layout syncs children with a reloaded skin. They also cover how events travel up to a delegate
 * listener.
 */
#include "skinner/container.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "ce/input.h"
#include "probe.h"
#include "skinner/keys.h"
#include "skinwriter/skin_writer.h"
#include "test_files.h"
#include "test_skins.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Container;
using skinner::Control;
using skinner::Creation;
using skinner::Point;
using skinner::Properties;
using skintest::control;
using skintest::Probe;
using skintest::skin;
using skintest::SkinWriter;

// A fixture that builds a fresh skin file and container for each call, so every case starts with
// no focus and no capture.
class Controls : public kltest::DeviceTest {
protected:
    // Runs `body` with a container of form "F" holding a probe for each control of the
    // skin, laid out and placed at its design size.
    void with(const std::string& bytes, const std::function<void(Container&, std::vector<std::string>&)>& body,
              skinner::Listener* delegate = nullptr) {
        run([&] {
            skintest::write_file(u"\\s.skin", bytes);
            Properties properties;
            properties.load(u"\\s.skin", {240, 320});
            // The container has no parent, so the delegate passed in is the only listener above
            // it.
            Container container(nullptr, properties, u"F", Creation::kSkin, delegate);
            std::vector<std::string> seen;
            std::vector<std::unique_ptr<Probe>> probes;
            // Probes are made before layout, so layout should find each skin-named control already
            // present and not build its own.
            for (int i = 0; i < properties.get_control_count(u"F"); ++i)
                probes.push_back(std::make_unique<Probe>(container, properties.get_control_entry(u"F", i).name, seen));
            container.layout();
            // Placing the container at its design size first makes any later set_rect a real
            // resize that the anchors act on.
            container.set_rect({0, 0}, container.design_size());
            body(container, seen);
        });
    }
};

TEST_F(Controls, AnchorsPlaceChildrenWhenTheContainerGrows) {
    struct Case {
        const char16_t* x;
        Point position, size;
    };
    // The width grows from 240 to 320, a change of 80, while the height stays at 188, so only the
    // x values move. BOTH_SIDE adds the 80 to the width (30 → 110), MAX_SIDE adds it to x (10 →
    // 90), and an unknown anchor behaves like MIN_SIDE.
    const Case cases[] = {
        {u"MIN_SIDE", {10, 20}, {30, 40}},
        {u"BOTH_SIDE", {10, 20}, {110, 40}},
        {u"MAX_SIDE", {90, 20}, {30, 40}},
        // (10 × 320) / 240 and (40 × 320) / 240 − that, truncated.
        {u"RATIO", {13, 20}, {40, 40}},
        {u"unknown", {10, 20}, {30, 40}},
    };
    for (const Case& c : cases) {
        with(skin({control(u"A", {}, {{u"AnchorX", c.x}})}), [&](Container& container, auto&) {
            container.set_rect({0, 0}, {320, 188});
            Control* a = container.find(u"A");
            EXPECT_EQ(a->position(), c.position) << liba::utf8_encode(c.x);
            EXPECT_EQ(a->size(), c.size) << liba::utf8_encode(c.x);
        });
    }
    // A container without a design size: a ratio keeps the child where the skin put it.
    with(skin({control(u"A", {}, {{u"AnchorX", u"RATIO"}, {u"AnchorY", u"RATIO"}})}, {0, 0}),
         [](Container& container, auto&) {
             container.set_rect({0, 0}, {320, 188});
             EXPECT_EQ(container.find(u"A")->position(), (Point{10, 20}));
             EXPECT_EQ(container.find(u"A")->size(), (Point{30, 40}));
         });
}

TEST_F(Controls, ASmartphoneFormHasItsOwnDesignSize) {
    SkinWriter s;
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    form.properties.points[u"SizeNoButtons"] = {240, 150};
    s.forms.push_back(form);
    using P = ce::PlatformProfile::Platform;
    // Each platform needs a reboot so the changed profile is in effect when the skin is loaded.
    // The Smartphone then takes SizeNoButtons instead of Size.
    for (auto [platform, height] : {std::pair{P::PocketPC, 188}, std::pair{P::Smartphone, 150}}) {
        config_.profile.platform = platform;
        reboot();
        with(s.bytes(), [&](Container& container, auto&) { EXPECT_EQ(container.design_size(), (Point{240, height})); });
    }
}

TEST_F(Controls, PreferredSizeAndUnchangedRectangle) {
    with(skin({control(u"A", {}, {{u"AnchorX", u"BOTH_SIDE"}})}), [](Container& container, auto&) {
        // The preferred size is the design size from the skin.
        EXPECT_EQ(container.get_preferred_size(), (Point{240, 188}));
        Control* a = container.find(u"A");
        // set_rect reports whether anything changed: the same rectangle gives false and a new
        // position gives true.
        EXPECT_FALSE(a->set_rect(a->position(), a->size()));
        EXPECT_TRUE(a->set_rect({0, 0}, a->size()));
    });
}

TEST_F(Controls, TabOrderThenZOrderAndWrapping) {
    // B and C share a tab order and go by z-order; D never takes the focus.
    with(skin({control(u"A", {{u"TabOrder", 2}}), control(u"B", {{u"TabOrder", 1}, {u"ZOrder", 2}}),
               control(u"C", {{u"TabOrder", 1}, {u"ZOrder", 1}}), control(u"D", {{u"WantFocus", 0}})}),
         [](Container& container, std::vector<std::string>& seen) {
             // Initial focus goes to the control first in tab order. Within tab order 1, the lower
             // z-order C comes before B.
             container.set_focus(true);
             EXPECT_EQ(container.focused_control()->name(), u"C");
             EXPECT_TRUE(container.on_key_down(skinner::key::kTab));
             EXPECT_EQ(container.focused_control()->name(), u"B");
             EXPECT_TRUE(container.on_key_down(skinner::key::kDown));
             EXPECT_EQ(container.focused_control()->name(), u"A");
             // Past the last: the first again, and the key reports the wrap.
             EXPECT_FALSE(container.on_key_down(skinner::key::kTab));
             EXPECT_EQ(container.focused_control()->name(), u"C");
             EXPECT_FALSE(container.on_key_down(skinner::key::kUp));
             EXPECT_EQ(container.focused_control()->name(), u"A");
             // Each key reaches the focused control before focus moves, so the probe logs it
             // between its own gain and loss. The Up key from C wraps backwards to A.
             const std::vector<std::string> expected = {"C gained", "C key 18", "C lost",   "B gained", "B key 7",
                                                        "B lost",   "A gained", "A key 18", "A lost",   "C gained",
                                                        "C key 6",  "C lost",   "A gained"};
             EXPECT_EQ(seen, expected);
         });
}

TEST_F(Controls, KeysReachTheFocusedControlOnlyWhileItCanTakeThem) {
    with(skin({control(u"A", {}), control(u"B", {{u"WantFocus", 0}})}),
         [](Container& container, std::vector<std::string>& seen) {
             container.set_focus(true);
             Control* a = container.find(u"A");
             // Disabling the focused control does not move focus when no other control will take
             // it.
             a->set_enabled(false);  // no other control wants the focus: A keeps it
             ASSERT_EQ(container.focused_control(), a);
             // While A is disabled or hidden, chars and keys are refused and never reach its
             // probe.
             EXPECT_FALSE(container.on_char(u"x"));
             EXPECT_FALSE(container.on_key_down(skinner::key::kEnter));
             a->set_enabled(true);
             a->set_visible(false);
             EXPECT_FALSE(container.on_key_up(skinner::key::kEnter));
             a->set_visible(true);
             // Once A is visible and enabled again, the char reaches it and is logged. The false
             // return comes from the probe not handling it.
             EXPECT_FALSE(container.on_char(u"y"));
             const std::vector<std::string> expected = {"A gained", "A char y"};
             EXPECT_EQ(seen, expected);
         });
}

TEST_F(Controls, HiddenFocusedControlPassesTheFocusOn) {
    with(skin({control(u"A", {}), control(u"B", {})}), [](Container& container, auto&) {
        container.set_focus(true);
        container.find(u"B")->set_visible(false);  // not focused: nothing moves
        EXPECT_EQ(container.focused_control()->name(), u"A");
        container.find(u"B")->set_visible(true);
        container.find(u"A")->set_visible(false);
        EXPECT_EQ(container.focused_control()->name(), u"B");
        // Refusing focus does not take it from the control that already holds it when no other
        // control can take it.
        container.find(u"B")->set_want_focus(false);
        EXPECT_EQ(container.focused_control()->name(), u"B");  // nobody else can take it
    });
}

TEST_F(Controls, CaptureHoldsUntilEveryButtonIsUp) {
    // Only Top has a z-order, so it lies above A and Off. All three controls lie under the point
    // 15,25.
    with(skin({control(u"A", {}), control(u"Off", {{u"Enabled", 0}}, {}), control(u"Top", {{u"ZOrder", 1}})}),
         [](Container& container, std::vector<std::string>& seen) {
             // "Top" lies over the others at the same place.
             container.on_button_down(0, {15, 25}, 0);
             EXPECT_EQ(container.capture_control()->name(), u"Top");
             // While Top holds the capture, even a press far outside every control goes to it.
             container.on_button_down(2, {500, 500}, 0);
             container.on_button_up(0, {16, 26}, 0);
             // Button 2 is still down, so releasing button 0 keeps the capture.
             EXPECT_NE(container.capture_control(), nullptr);
             container.on_button_up(2, {17, 27}, 0);
             EXPECT_EQ(container.capture_control(), nullptr);
             // With the capture gone, this release lands on no control and adds nothing to the
             // log.
             container.on_button_up(0, {15, 25}, 0);  // nobody holds the pointer now
             const std::vector<std::string> expected = {"Top down0 15,25", "Top down2 500,500", "Top up0 16,26",
                                                        "Top up2 17,27"};
             EXPECT_EQ(seen, expected);
             seen.clear();
             // Disabling the container while a child holds the capture lets go of all
             // three buttons.
             container.on_button_down(1, {15, 25}, 0);
             // Disabling sends Top an up for every button, including 0 and 2, which were not down,
             // each at the last pointer position, 15,25.
             container.set_enabled(false);
             EXPECT_EQ(container.capture_control(), nullptr);
             const std::vector<std::string> released = {"Top down1 15,25", "Top up0 15,25", "Top up1 15,25",
                                                        "Top up2 15,25"};
             EXPECT_EQ(seen, released);
         });
    // A press on a disabled control captures nothing and its release goes nowhere.
    with(skin({control(u"Off", {{u"Enabled", 0}})}), [](Container& container, std::vector<std::string>& seen) {
        // A disabled control under the pointer neither takes the press nor becomes the capture
        // control.
        container.on_button_down(0, {15, 25}, 0);
        EXPECT_EQ(container.capture_control(), nullptr);
        container.on_button_up(0, {15, 25}, 0);
        EXPECT_TRUE(seen.empty());
    });
}

TEST_F(Controls, LayoutFollowsTheSkinAndLeavesProgramControlsAlone) {
    // Skin-made labels A and B, and a program-made P.
    auto frame = [](std::u16string name) {
        SkinWriter::Control c = control(std::move(name), {});
        c.type = u"Frame";
        return c;
    };
    run([&] {
        skintest::write_file(u"\\one.skin", skin({frame(u"A"), frame(u"B")}));
        skintest::write_file(u"\\two.skin", skin({frame(u"B"), frame(u"C"), frame(u"P")}));
        Properties properties;
        properties.load(u"\\one.skin", {240, 320});
        Container container(nullptr, properties, u"F", Creation::kSkin, nullptr);
        container.layout();
        Control* b = container.find(u"B");
        ASSERT_NE(b, nullptr);
        // A program-made control created with Creation::kNamed, which later layouts must leave as
        // it is.
        Control program(container, u"P", Creation::kNamed);
        properties.load(u"\\two.skin", {240, 320});
        // Layout rebuilds the skin-made children from two.skin. It deletes A, keeps the same B
        // object, makes C, and does not make a second P.
        container.layout();
        EXPECT_EQ(container.find(u"A"), nullptr);   // gone from the skin: deleted
        EXPECT_EQ(container.find(u"B"), b);         // still named: kept
        EXPECT_NE(container.find(u"C"), nullptr);   // new: made
        EXPECT_EQ(container.find(u"P"), &program);  // the program's own is never replaced
        // B, C and the program's P.
        EXPECT_EQ(container.children().size(), 3u);
        // A program control named as a skin-made one takes its place.
        Control mine(container, u"C", Creation::kNamed);
        EXPECT_EQ(container.find(u"C"), &mine);
        EXPECT_EQ(container.children().size(), 3u);
    });
}

TEST_F(Controls, EventsTravelUpToTheDelegate) {
    struct Delegate : skinner::Listener {
        std::vector<int> seen;
        // Returns the argument it was given, so the tests can tell a delegate answer from the 0
        // returned when an event does not reach it.
        std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t) override {
            seen.push_back(number);
            return argument;
        }
    };
    Delegate delegate;
    with(
        skin({control(u"P", {})}),
        [&](Container& container, auto& seen) {
            Control& probe = *container.find(u"P");
            EXPECT_EQ(probe.on_event(0, probe, 7, 0), 7);
            // Event 3 goes unanswered and never reaches the delegate.
            EXPECT_EQ(probe.on_event(3, probe, 7, 0), 0);
            EXPECT_EQ(probe.on_event(20, probe, 7, 0), 0);  // a control's own focus event stops
            EXPECT_EQ(probe.on_event(14, probe, 9, 1), 9);
            probe.focus();
            // The 20 recorded here comes from focus(), not from the direct on_event call above it,
            // which was stopped.
            EXPECT_EQ(delegate.seen, (std::vector<int>{0, 14, 20}));
            // A control of a kind has no name and is never found by one.
            Control anonymous(container, u"P", Creation::kKind);
            EXPECT_EQ(anonymous.name(), u"");
            EXPECT_EQ(container.find(u""), nullptr);
        },
        &delegate);
}

}  // namespace
