#include "skinner/form.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ce/dialog.h"
#include "ce/system.h"
#include "ce/window.h"
#include "picture_files.h"
#include "probe.h"
#include "skinner/application.h"
#include "skinner/form_impl.h"
#include "skinner/keys.h"
#include "test_files.h"
#include "test_skins.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Form;
using skinner::Point;
using skinner::Properties;
using skintest::control;
using skintest::Probe;
using skintest::skin;
using skintest::SkinWriter;

ce::RECT window_rect(ce::HWND window) {
    ce::RECT r{};
    ce::get_window_rect(window, &r);
    return r;
}

class Forms : public kltest::DeviceTest {
protected:
    // Runs `body` with form "F" of the skin and a probe for each of its controls.
    void with(const std::string& bytes, const std::function<void(Form&, std::vector<std::string>&)>& body) {
        run([&] {
            os::Application app(0, u"t");
            skintest::write_file(u"\\s.skin", bytes);
            Properties properties;
            properties.load(u"\\s.skin", {240, 320});
            Form form(nullptr, properties, u"F", nullptr);
            std::vector<std::string> seen;
            std::vector<std::unique_ptr<Probe>> probes;
            for (int i = 0; i < properties.get_control_count(u"F"); ++i)
                probes.push_back(std::make_unique<Probe>(form, properties.get_control_entry(u"F", i).name, seen));
            body(form, seen);
        });
    }
};

TEST_F(Forms, StartPositionPlacesTheWindow) {
    struct Case {
        std::int32_t mode;
        std::pair<int, int> design;
        ce::RECT expected;
    };
    // The work area is (0, 26) and 240 x 268; the window starts at (7, 8), 250 x 50.
    const Case cases[] = {
        {0, {200, 100}, {0, 0, 200, 100}},  // at the skin's "Position", none here
        {1, {200, 100}, {20, 110, 220, 210}},
        {2, {200, 100}, {20, 110, 220, 210}},  // no owner: centred in the work
                                               // area
        {3, {200, 100}, {0, 26, 240, 294}},
        {4, {200, 100}, {0, 26, 240, 294}},
        {7, {200, 100}, {7, 8, 257, 108}},
    };
    for (const Case& c : cases) {
        const std::string bytes = skin({control(u"A", {})}, c.design, {{u"StartPosition", c.mode}});
        with(bytes, [&](Form& form, auto&) {
            ce::move_window(form.window(), 7, 8, 250, 50, ce::FALSE);
            form.layout();
            const ce::RECT r = window_rect(form.window());
            EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
                      (std::array{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
                << c.mode;
            EXPECT_EQ(form.size(), (Point{r.right - r.left, r.bottom - r.top}));
        });
    }
}

TEST_F(Forms, DirtyRectanglesJoinUntilPainted) {
    with(skin({}), [](Form& form, auto&) {
        form.layout();
        ce::update_window(form.window());
        form.invalidate_rect({0, 0}, {10, 10});
        form.invalidate_rect({20, 20}, {5, 5});
        EXPECT_EQ(form.impl().dirty_origin(), (Point{0, 0}));
        EXPECT_EQ(form.impl().dirty_size(), (Point{25, 25}));
        ce::update_window(form.window());
        EXPECT_EQ(form.impl().dirty_size(), (Point{0, 0}));
        form.invalidate_rect({30, 40}, {5, 5});
        EXPECT_EQ(form.impl().dirty_origin(), (Point{30, 40}));
    });
}

TEST_F(Forms, TimersGoToTheControlThatSetThem) {
    with(skin({control(u"A", {}), control(u"B", {})}), [](Form& form, std::vector<std::string>& seen) {
        const std::uint32_t first = form.set_timer(0.25);
        EXPECT_EQ(form.set_timer(0.25), first + 1);
        form.kill_timer(first);
        form.kill_timer(first + 1);
        form.find(u"A")->set_timer(0.25);
        form.find(u"B")->set_timer(0.25);
        ce::send_message(form.window(), ce::WM_TIMER, form.find(u"B")->timer_id(), 0);
        EXPECT_EQ(seen, (std::vector<std::string>{"B timer"}));
    });
}

TEST_F(Forms, KeysOnPocketPcAndSmartphone) {
    struct Case {
        ce::PlatformProfile::Platform platform;
        std::vector<std::string> seen;
    };
    using P = ce::PlatformProfile::Platform;
    const Case cases[] = {
        // One message with the key and its character: the character first, then the key
        // it did not take; Enter's character is a control one, so only the key.
        {P::PocketPC, {"A gained", "A char a", "A key 20", "A key 9", "A lost"}},
        {P::Smartphone, {"A gained", "A key 20", "A char a", "A key 9", "A lost"}},
    };
    for (const Case& c : cases) {
        config_.profile.platform = c.platform;
        reboot();
        with(skin({control(u"A", {})}), [&](Form& form, std::vector<std::string>& seen) {
            ce::post_message(form.window(), ce::WM_KEYDOWN, 'A', 0);
            ce::post_message(form.window(), ce::WM_KEYDOWN, ce::VK_RETURN, 0);
            ce::post_message(form.window(), ce::WM_CLOSE, 0, 0);
            form.do_modal();
            EXPECT_EQ(seen, c.seen);
        });
    }
}

TEST_F(Forms, ActivationAndFocusMessages) {
    with(skin({control(u"A", {})}), [](Form& form, std::vector<std::string>& seen) {
        form.layout();
        // Inactive, whatever the high word says.
        ce::send_message(form.window(), ce::WM_ACTIVATE, ce::MAKEWPARAM(ce::WA_INACTIVE, 1), 0);
        EXPECT_FALSE(form.has_focus());
        // A focus gained names the window that lost it, here none.
        ce::send_message(form.window(), ce::WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(form.has_focus());
        ce::send_message(form.window(), ce::WM_ACTIVATE, ce::MAKEWPARAM(ce::WA_INACTIVE, 1), 0);
        EXPECT_FALSE(form.has_focus());
        form.set_window_visible(false);
        EXPECT_FALSE(ce::is_window_visible(form.window()));
        form.set_window_visible(true);
        EXPECT_TRUE(ce::is_window_visible(form.window()));
    });
}

TEST_F(Forms, StylusCaptureAndItsLoss) {
    with(skin({control(u"A", {})}), [](Form& form, std::vector<std::string>& seen) {
        form.layout();
        ce::send_message(form.window(), ce::WM_LBUTTONDOWN, 0, ce::MAKELPARAM(15, 25));
        EXPECT_EQ(ce::get_capture(), form.window());
        ce::send_message(form.window(), ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(16, 26));
        EXPECT_EQ(ce::get_capture(), 0u);
        // Capture taken away while pressed: the press ends where the pointer was last
        // known, and the later release goes nowhere.
        ce::send_message(form.window(), ce::WM_LBUTTONDOWN, 0, ce::MAKELPARAM(15, 25));
        ce::release_capture();
        ce::send_message(form.window(), ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(16, 26));
        const std::vector<std::string> expected = {"A down0 15,25", "A up0 16,26", "A down0 15,25", "A up0 -1,-1"};
        EXPECT_EQ(seen, expected);
    });
}

// One box tells of it: the pictures missing besides, met while the form closes, add none.
TEST_F(Forms, APictureThatDoesNotLoadClosesTheRunningForm) {
    SkinWriter::Control a = control(u"A", {}), b = control(u"B", {});
    a.properties.pictures[u"Focus"] = u"0 0 1 1 2 2 3 3 s img/missing";
    b.properties.pictures[u"Focus"] = u"0 0 1 1 2 2 3 3 s img/gone";
    for (int box = 0; box < 2; ++box) ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    with(skin({a, b}), [](Form& form, auto&) {
        form.do_modal();  // ends by itself
        EXPECT_FALSE(form.is_running());
    });
    const auto boxes = trace_events("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"Out of memory\" \"name=img/missing\\nscale="), std::string::npos) << boxes[0];
}

// The skin's "Background" is the ground under the controls, stretched over the form;
// its see-through corners leave the unpainted colour.
TEST_F(Forms, TheBackgroundPictureIsPaintedUnderTheForm) {
    run([] {
        os::Application app(0, u"t");
        SkinWriter s;
        s.design_sizes = {{240, 320}};
        SkinWriter::Form f{{u"F", u"", {}}, {}};
        f.properties.points[u"Size"] = {100, 60};
        f.properties.pictures[u"Background"] = u"0 0 8 8 9 9 16 16 s img/frame";
        s.forms.push_back(f);
        skinwriter::ZipWriter zip;
        zip.add("s.skin", s.bytes());
        zip.add("img/frame.bmp", skintest::bmp24(16, 16, skintest::frame_pixels()));
        zip.add("img/frame_1.bmp", skintest::mask_bmp(16, 16, skintest::corner_mask(false)));
        skintest::write_file(u"\\s.skin", zip.bytes());
        Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        Form form(nullptr, properties, u"F", nullptr);
        form.layout();
        ce::update_window(form.window());
        const ce::HDC dc = ce::get_window_dc(form.window());
        auto pixels = [&] {
            return std::array{ce::get_pixel(dc, 0, 0), ce::get_pixel(dc, 4, 4), ce::get_pixel(dc, 50, 30)};
        };
        constexpr ce::COLORREF kUnpainted = ce::RGB(0, 255, 255);
        EXPECT_EQ(pixels(), (std::array{kUnpainted, ce::RGB(255, 255, 255), ce::RGB(0, 0, 255)}));
        ce::release_dc(form.window(), dc);
    });
}

// Above a shown input panel the work area is lower than a form chosen for the screen
// without it: the centred form keeps its top in the work area, its bottom goes over the
// panel.
TEST_F(Forms, ACentredFormTallerThanTheWorkAreaKeepsItsTopInIt) {
    for (const std::int32_t mode : {1, 2}) {
        with(skin({control(u"A", {})}, {200, 260}, {{u"StartPosition", mode}}), [&](Form& form, auto&) {
            ce::sip_show_im(ce::SIPF_ON);
            form.layout();
            const ce::RECT r = window_rect(form.window());
            EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array<ce::LONG, 4>{20, 26, 220, 286}))
                << mode;
            ce::sip_show_im(ce::SIPF_OFF);
        });
    }
}

// Counts work-area events; each sees the window where it stood before the new placing.
struct AreaWatcher : Form {
    using Form::Form;
    std::vector<ce::LONG> tops;
    void on_workarea_changed() override { tops.push_back(window_rect(window()).top); }
};

TEST_F(Forms, WorkAreaChangesReachTheFormBeforeItIsPlaced) {
    run([] {
        os::Application app(0, u"t");
        skintest::write_file(u"\\s.skin", skin({}, {200, 100}, {{u"StartPosition", 3}}));
        Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        AreaWatcher form(nullptr, properties, u"F", nullptr);
        form.layout();
        struct Change {
            ce::UINT message;
            ce::WPARAM code;
        };
        for (const Change c :
             {Change{ce::WM_SETTINGCHANGE, 0x3002}, Change{skinner::kWorkAreaMessage, 0x2F},
              Change{ce::WM_SETTINGCHANGE, skinner::kPlaceAgain}, Change{ce::WM_SETTINGCHANGE, 0x1234}}) {
            ce::move_window(form.window(), 0, 5, 10, 10, ce::FALSE);
            ce::send_message(form.window(), c.message, c.code, 0);
        }
        // Three events (the turn, the work area, the input panel), each before the form
        // went back to the work area's top.
        EXPECT_EQ(form.tops, (std::vector<ce::LONG>{5, 5, 5}));
        EXPECT_EQ(window_rect(form.window()).top, 5);  // an unknown code places nothing
    });
}

// A skin without a variant for the turned screen keeps the one it has: the form is
// placed again and its properties still answer.
TEST_F(Forms, AFormWithoutAVariantForTheTurnedScreenKeepsItsOwn) {
    run([] {
        os::Application app(0, u"t");
        skintest::write_file(u"\\s.skin", skin({control(u"A", {})}, {240, 268}, {{u"StartPosition", 3}}));
        Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        Form form(nullptr, properties, u"F", nullptr);
        form.layout();
        ce::DEVMODE mode{};
        mode.dmFields = ce::DM_DISPLAYORIENTATION;
        mode.dmDisplayOrientation = ce::DMDO_90;
        ASSERT_EQ(ce::change_display_settings_ex(nullptr, &mode, 0, 0, nullptr), ce::DISP_CHANGE_SUCCESSFUL);
        ce::send_message(form.window(), ce::WM_SETTINGCHANGE, ce::SETTINGCHANGE_ORIENTATION, 0);
        EXPECT_EQ(properties.get_control_count(u"F"), 1);
        const ce::RECT r = window_rect(form.window());
        EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{0, 26, 320, 294}));
    });
}

struct Stubborn : Form {
    using Form::Form;
    int refusals = 1;
    std::vector<std::u16string> handed;
    bool can_close() override { return refusals-- <= 0; }
    void bring_to_front(std::u16string_view command_line) override { handed.emplace_back(command_line); }
};

TEST_F(Forms, CloseRefusedAndHandOver) {
    run([] {
        os::Application app(0, u"t");
        skintest::write_file(u"\\s.skin", skin({}));
        Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        Stubborn form(nullptr, properties, u"F", nullptr);
        ce::post_message(form.window(), ce::WM_CLOSE, 0, 0);
        ce::post_message(form.window(), ce::WM_CLOSE, 0, 0);
        form.do_modal();
        EXPECT_EQ(form.refusals, -1);
        // A quit ends the loop and stays for the loops outside it.
        ce::post_quit_message(3);
        form.do_modal();
        ce::MSG quit;
        EXPECT_TRUE(ce::peek_message(&quit, 0, 0, 0, ce::PM_REMOVE));
        EXPECT_EQ(quit.message, ce::WM_QUIT);
        EXPECT_EQ(quit.wParam, 3u);

        std::u16string text = u"again please";
        ce::COPYDATASTRUCT data{0, ce::DWORD(text.size() * 2), text.data()};
        ce::send_message(form.window(), ce::WM_COPYDATA, 0, reinterpret_cast<ce::LPARAM>(&data));
        ce::COPYDATASTRUCT empty{0, 0, nullptr};
        ce::send_message(form.window(), ce::WM_COPYDATA, 0, reinterpret_cast<ce::LPARAM>(&empty));
        ce::COPYDATASTRUCT broken{0, 40, nullptr};  // claims bytes it does not carry
        ce::send_message(form.window(), ce::WM_COPYDATA, 0, reinterpret_cast<ce::LPARAM>(&broken));
        ce::COPYDATASTRUCT other{1, ce::DWORD(text.size() * 2), text.data()};
        ce::send_message(form.window(), ce::WM_COPYDATA, 0, reinterpret_cast<ce::LPARAM>(&other));
        EXPECT_EQ(form.handed, (std::vector<std::u16string>{u"again please", u""}));
    });
}

// Runs `inner` from a timer of the outer form's loop.
struct Trigger : skinner::Control {
    Trigger(skinner::Container& container, std::function<void()> inner)
        : Control(container, u"T", skinner::Creation::kNamed), inner_(std::move(inner)) {}
    void on_timer(std::uint32_t) override {
        kill_timer();
        inner_();
    }
    std::function<void()> inner_;
};

TEST_F(Forms, OwnedFormLoopKeepsTheOuterClose) {
    run([] {
        os::Application app(0, u"t");
        skintest::write_file(u"\\s.skin", skin({control(u"T", {})}));
        Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        Form outer(nullptr, properties, u"F", nullptr);
        Form bystander(nullptr, properties, u"F", nullptr);
        ce::enable_window(bystander.window(), ce::FALSE);
        Form owned(&outer, properties, u"F", nullptr);
        bool outer_disabled = false, bystander_disabled = false;
        Form* innermost = nullptr;
        std::unique_ptr<Trigger> look;
        Trigger trigger(outer, [&] {
            look->set_timer(0.001);
            owned.do_modal();
        });
        look = std::make_unique<Trigger>(owned, [&] {
            outer_disabled = !ce::is_window_enabled(outer.window());
            bystander_disabled = !ce::is_window_enabled(bystander.window());
            innermost = Form::modal_form();
            // The outer form is closed first, while the owned one runs on.
            ce::post_message(outer.window(), ce::WM_CLOSE, 0, 0);
            ce::post_message(owned.window(), ce::WM_CLOSE, 0, 0);
        });
        trigger.set_timer(0.01);
        outer.do_modal();  // ends only because its own close was kept
        EXPECT_TRUE(outer_disabled);
        EXPECT_TRUE(bystander_disabled);
        EXPECT_TRUE(ce::is_window_enabled(outer.window()));
        EXPECT_FALSE(ce::is_window_enabled(bystander.window()));  // it was disabled before
        EXPECT_FALSE(outer.is_running());
        EXPECT_EQ(innermost, &owned);
        EXPECT_EQ(Form::modal_form(), nullptr);
    });
}

}  // namespace
