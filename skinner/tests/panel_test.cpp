// Panels: a skin form inside a control, hit, hidden and focused with it.
#include "skinner/panel.h"

#include <gtest/gtest.h>

#include "skinner/keys.h"
#include "widget_fixture.h"

namespace {

using skinner::ControlPanel;
using skinner::Form;
using skintest::Recorder;
using skintest::widget;
using skintest::widget_archive;
using skinwriter::SkinWriter;

// Form "F": button "A" and panel "P" (100, 50) 80 x 60 over the corner-cut picture,
// holding form "T": buttons "X" at its top-left corner and "Y" beside it.
std::string panel_archive(std::u16string template_name = u"T") {
    SkinWriter::Form inner{{u"T", u"", {}}, {}};
    inner.properties.points[u"Size"] = {80, 60};
    inner.controls = {widget(u"X", u"Button", {0, 0, 20, 20}), widget(u"Y", u"Button", {30, 0, 20, 20})};
    return widget_archive({widget(u"A", u"Button", {10, 10, 40, 20}),
                           widget(u"P", u"Mine", {100, 50, 80, 60}, {{u"FormTemplate", template_name}})},
                          [](SkinWriter::Form& form) {
                              form.controls[1].properties.pictures[u"Background"] = u"0 0 2 2 14 14 16 16 s img/frame";
                          },
                          {inner});
}

class Panels : public skintest::WidgetTest {
protected:
    // Runs `body` with the panel made and laid out.
    void with_panel(const std::string& archive, const std::function<void(Form&, ControlPanel&, Recorder&)>& body) {
        with(archive, [&](Form& form, Recorder& events) {
            ControlPanel panel(form, u"P");
            form.layout();
            body(form, panel, events);
        });
    }
};

TEST_F(Panels, HitsTheInnerControlsAndTheOpaqueBackground) {
    with_panel(panel_archive(), [](Form& form, ControlPanel& panel, Recorder& events) {
        EXPECT_EQ(panel.get_panel_container().find(u"X")->position(), (skinner::Point{100, 50}));
        EXPECT_TRUE(panel.hit_test({100, 50}));   // X lies over the cut corner
        EXPECT_FALSE(panel.hit_test({179, 50}));  // the cut corner, nothing over it
        EXPECT_TRUE(panel.hit_test({150, 80}));
        EXPECT_FALSE(panel.hit_test({99, 80}));
        form.on_button_down(0, {135, 55}, 0);
        form.on_button_up(0, {135, 55}, 0);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 0 Y 0 135 55"}));
    });
}

TEST_F(Panels, HidingAndDisablingReachTheInnerControls) {
    with_panel(panel_archive(), [](Form&, ControlPanel& panel, Recorder&) {
        skinner::Control& x = *panel.get_panel_container().find(u"X");
        panel.set_visible(false);
        EXPECT_FALSE(x.is_visible());
        panel.set_visible(true);
        EXPECT_TRUE(x.is_visible());  // its own flag never changed
        panel.set_enabled(false);
        EXPECT_FALSE(x.is_enabled());
        panel.set_enabled(true);
        EXPECT_TRUE(x.is_enabled());
    });
}

TEST_F(Panels, FocusInsideMakesThePanelFocused) {
    with_panel(panel_archive(), [](Form& form, ControlPanel& panel, Recorder& events) {
        using Events = std::vector<std::string>;
        skinner::Container& inner = panel.get_panel_container();
        ASSERT_EQ(form.focused_control(), form.find(u"A"));
        events.focus_events = true;
        // Each focus change reaches the form once, from the panel.
        form.on_key_down(skinner::key::kTab);
        EXPECT_EQ(form.focused_control(), &panel);
        EXPECT_TRUE(inner.find(u"X")->has_focus());
        EXPECT_EQ(events.take(), Events{"event 20 P"});
        form.on_key_down(skinner::key::kTab);  // on inside the panel
        EXPECT_TRUE(inner.find(u"Y")->has_focus());
        EXPECT_EQ(events.take(), Events{"event 20 P"});
        // Past its last: the panel comes round to X, then the form moves on to A.
        form.on_key_down(skinner::key::kTab);
        EXPECT_EQ(form.focused_control(), form.find(u"A"));
        EXPECT_FALSE(inner.find(u"Y")->has_focus());
        EXPECT_EQ(events.take(), (Events{"event 20 P", "event 20 A"}));
        form.on_button_down(0, {105, 55}, 0);  // a tap on X
        EXPECT_EQ(form.focused_control(), &panel);
        EXPECT_TRUE(inner.find(u"X")->has_focus());
        EXPECT_EQ(events.take(), Events{"event 20 P"});
    });
}

TEST_F(Panels, WithoutTemplateHoldsNothing) {
    with_panel(panel_archive(u""), [](Form&, ControlPanel& panel, Recorder&) {
        EXPECT_TRUE(panel.get_panel_container().children().empty());
        EXPECT_EQ(panel.get_preferred_size(), (skinner::Point{80, 60}));
        EXPECT_FALSE(panel.hit_test({179, 50}));
    });
}

}  // namespace
