// Widgets on a live form: a skin archive of form "F" (the test pictures beside it), a
// delegate that writes down the events reaching the form, and a fixture that runs a
// body with the form laid out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "picture_files.h"
#include "skinner/application.h"
#include "skinner/button.h"
#include "skinner/form.h"
#include "skinner/grid.h"
#include "skinner/menu_manager.h"
#include "skinwriter/skin_writer.h"
#include "testing/device_fixture.h"
#include "utility/codecs.h"

namespace skintest {

using skinwriter::SkinWriter;

// A control of `type` at (x, y) sized (w, h).
inline SkinWriter::Control widget(std::u16string name, std::u16string type, std::array<int, 4> rect,
                                  std::map<std::u16string, std::u16string> strings = {},
                                  std::map<std::u16string, std::int32_t> ints = {}) {
    SkinWriter::Control c{{std::move(name), u"", {}}, std::move(type)};
    c.properties.points[u"Position"] = {rect[0], rect[1]};
    c.properties.points[u"Size"] = {rect[2], rect[3]};
    c.properties.strings = std::move(strings);
    c.properties.ints = std::move(ints);
    return c;
}

// Form "F", 240 x 188 on a 240 x 320 design, in an archive with the picture tests' files.
inline std::string widget_archive(std::vector<SkinWriter::Control> controls,
                                  const std::function<void(SkinWriter::Form&)>& more = {},
                                  std::vector<SkinWriter::Form> others = {},
                                  std::vector<SkinWriter::Element> kinds = {}) {
    SkinWriter s;
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    form.controls = std::move(controls);
    if (more) more(form);
    s.forms.push_back(form);
    for (auto& other : others) s.forms.push_back(std::move(other));
    s.kinds = std::move(kinds);
    skinwriter::ZipWriter zip;
    zip.add("F.skin", s.bytes());
    zip.add("img/frame.bmp", bmp24(16, 16, frame_pixels()));
    zip.add("img/frame_1.bmp", mask_bmp(16, 16, corner_mask(false)));
    return zip.bytes();
}

// Writes down each event reaching the form but the focus moves: "event N NAME", a click
// with its record, a command with its id.
class Recorder : public skinner::Listener {
public:
    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t) override {
        if (number == skinner::event::kFocus && !focus_events) return 0;
        std::string line = "event " + std::to_string(number) + " " + liba::utf8_encode(source.name());
        if (number == 0) {
            const auto& r = *reinterpret_cast<const skinner::ClickRecord*>(argument);
            line += " " + std::to_string(r.flags) + " " + std::to_string(r.x) + " " + std::to_string(r.y);
        }
        if (number == 12 || number == 19) line += " " + std::to_string(argument);
        if (number == 2 || number == 4) {
            const auto& r = *reinterpret_cast<const skinner::ControlGrid::ItemRecord*>(argument);
            line += " " + std::to_string(r.column) + " " + std::to_string(r.row);
        }
        if (number == 17 || number == 18)
            line += " " + std::to_string(reinterpret_cast<const skinner::ControlGrid::HeaderRecord*>(argument)->column);
        if (number == 9) {
            const auto& r = *reinterpret_cast<const skinner::ControlGrid::EditRecord*>(argument);
            line += " " + std::to_string(r.column) + " " + std::to_string(r.row) + " " + std::to_string(r.accepted);
        }
        if (number == 13) line += " " + liba::utf8_encode(*reinterpret_cast<const std::u16string*>(argument));
        seen.push_back(line);
        if (then) then(number, source);
        return 0;
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    std::vector<std::string> seen;
    std::function<void(int, skinner::Control&)> then;
    bool focus_events = false;  // event 20 is recorded too
};

// The platform's stand-ins run (a Smartphone's soft keys come from one); the program's
// menu bars and image strips are the resources of \skinres.dll, which stands for the
// program's own module.
class WidgetTest : public kltest::DeviceTest {
protected:
    WidgetTest() : DeviceTest(true) {}
    using Body = std::function<void(skinner::Form&, Recorder&)>;

    void install_resources() {
        ce::DllImage resources;
        skinner::add_menu_resources(resources.resources);
        device().install_dll(u"\\skinres.dll", std::move(resources));
    }
    // Runs `body` with form "F" of the archive laid out, with the focus.
    template <class F = skinner::Form>
    void with(const std::string& archive, const std::function<void(F&, Recorder&)>& body) {
        install_resources();
        run([&] {
            os::Application app(ce::HINSTANCE(ce::load_library(u"\\skinres.dll")), u"t");
            write_file(u"\\s.skin", archive);
            skinner::Properties properties;
            properties.load(u"\\s.skin", {240, 320});
            Recorder recorder;
            F form(nullptr, properties, u"F", &recorder);
            form.layout();
            form.set_focus(true);
            body(form, recorder);
        });
    }
    void with(const std::string& archive, const Body& body) { with<skinner::Form>(archive, body); }
    // Reboots as a device of `platform` with system version `os_major`.
    void on(ce::PlatformProfile::Platform platform, ce::DWORD os_major) {
        config_.profile.platform = platform;
        config_.profile.os_major = os_major;
        reboot();
    }
};

}  // namespace skintest
