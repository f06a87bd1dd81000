// Shared by the settings dialogs' tests: a dialog of the DLL run in a program of its
// own, as the tool-set page or a companion runs it, a listener that writes down the
// notifications sent meanwhile, and the user's hand.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "driver/ui_driver.h"
#include "notification.h"
#include "padkit/padkit_client.h"
#include "padkit_fixture.h"
#include "testing/lines.h"

namespace padkit_test {

class SettingsDialogTest : public PadkitTest {
protected:
    ~SettingsDialogTest() override { stop_listening(); }

    // A program that writes down "<module> <event>" for every notification.
    void listen() {
        listener_ = spawn([this] {
            const padkit::Client client;
            const ce::HWND target = make_target_window(u"Listener");
            for (ce::DWORD module = 0; module < padkit::kModuleCount; ++module)
                for (ce::DWORD event : {0u, 2u})
                    client.SetCallbackMessage(module, event, target, ce::WM_USER + 50, module, event);
            const ce::HANDLE stop = ce::create_event(ce::TRUE, ce::FALSE, u"stop listening");
            for (;;) {
                ce::MSG msg;
                while (ce::peek_message(&msg, 0, 0, 0, ce::PM_REMOVE)) {
                    if (msg.message == ce::WM_USER + 50)
                        notified_.add(std::to_string(msg.wParam) + " " + std::to_string(msg.lParam));
                    ce::dispatch_message(&msg);
                }
                if (ce::wait_for_single_object(stop, 0) == ce::WAIT_OBJECT_0) return;
                ce::msg_wait_for_multiple_objects(1, &stop, ce::FALSE, ce::INFINITE, ce::QS_ALLINPUT);
            }
        });
        device().wait_idle();
    }
    void stop_listening() {
        if (!listener_) return;
        run([] { ce::set_event(ce::create_event(ce::TRUE, ce::FALSE, u"stop listening")); });
        device().wait_process(listener_);
        listener_ = 0;
    }
    std::vector<std::string> notified() {
        device().wait_idle();
        return notified_.take();
    }

    // Runs `body(padkit's instance)` in a program that has the DLL loaded, as a
    // creator of the dialogs would, and waits until the device is idle.
    void open(std::function<void(ce::HINSTANCE)> body) {
        program_ = spawn([body = std::move(body)] {
            const ce::HMODULE dll = ce::load_library(padkit::kPadkitPath);
            body(dll);
        });
        device().wait_idle();
    }
    // Runs the DLL's export `name` (a void (HINSTANCE) that shows its dialog) as a
    // companion program calls it.
    void open_export(const char* name) {
        open([name](ce::HINSTANCE instance) {
            using Start = void (*)(ce::HINSTANCE);
            reinterpret_cast<Start>(ce::get_proc_address(instance, name))(instance);
        });
    }
    template <class Dialog>
    void open_dialog() {
        open([](ce::HINSTANCE instance) {
            Dialog dialog(instance);
            dialog.DoModal(0, nullptr);
        });
    }
    // Waits for the program to end after its dialog closed.
    void finished() { EXPECT_EQ(device().wait_process(program_), 0u); }

    ce::HWND control(int id) { return ui_driver::find_control(device(), 0, id); }
    // The controls as "<id> <words...>" lines of the screen dump that mention `id`.
    std::vector<std::string> screen() { return ui_driver::dump(device()); }
    // The dump's words for control `id` after its place and size, in alphabetical
    // order and without "focus" ("checked disabled"); "missing" when no such control
    // shows.
    std::string state(int id) {
        const std::optional<std::string> line = line_of(id);
        if (!line) return "missing";
        const std::size_t close = line->rfind('"');
        std::string place, size, word;
        std::vector<std::string> words;
        std::istringstream rest(line->substr(close + 1));
        rest >> place >> size;
        while (rest >> word)
            if (word != "focus") words.push_back(word);
        std::sort(words.begin(), words.end());
        std::string joined;
        for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
        return joined;
    }
    // The control's text (a combo box's chosen entry); "missing" when none shows.
    std::string text_of(int id) {
        const std::optional<std::string> line = line_of(id);
        if (!line) return "missing";
        const std::size_t open = line->find('"'), close = line->rfind('"');
        return line->substr(open + 1, close - open - 1);
    }
    // The screen dump's line of control `id`, if it shows.
    std::optional<std::string> line_of(int id) {
        for (const std::string& line : screen()) {
            std::istringstream in(line);
            std::string handle, number;
            in >> handle >> number;
            if (number == std::to_string(id)) return line;
        }
        return std::nullopt;
    }
    // The shown controls of the dialog in front that do not lie inside it, above
    // `bottom` when given (its tab strip's top; the strip itself is not looked at), or
    // that overlap an earlier one: their dump lines.
    std::vector<std::string> misplaced(int bottom = 0) {
        struct Box {
            int x, y, width, height;
        };
        const auto box_of = [](const std::string& line) {
            Box box{};
            std::istringstream rest(line.substr(line.rfind('"') + 1));
            char comma = 0, times = 0;
            rest >> box.x >> comma >> box.y >> box.width >> times >> box.height;
            return box;
        };
        const std::vector<std::string> lines = screen();
        if (lines.empty()) return {"no dialog"};
        const Box dialog = box_of(lines.front());
        if (!bottom) bottom = dialog.height;
        std::vector<std::string> out;
        std::vector<Box> placed;
        for (const std::string& line : lines) {
            if (!line.starts_with("  0x") || line.find(" hidden") != std::string::npos ||
                line.find(" SysTabControl32 ") != std::string::npos)
                continue;
            const Box box = box_of(line);
            bool wrong = box.x < 0 || box.y < 0 || box.x + box.width > dialog.width || box.y + box.height > bottom;
            for (const Box& other : placed)
                wrong = wrong || (box.x < other.x + other.width && other.x < box.x + box.width &&
                                  box.y < other.y + other.height && other.y < box.y + box.height);
            if (wrong) out.push_back(line);
            placed.push_back(box);
        }
        return out;
    }
    void click(int id) { ui_driver::click(device(), control(id)); }
    void check(int id, bool on) { EXPECT_TRUE(ui_driver::set_check(device(), control(id), on)) << id; }
    void choose(int id, std::u16string_view what) { EXPECT_TRUE(ui_driver::select(device(), control(id), what)) << id; }
    void ok() {
        ui_driver::press_ok(device());
        finished();
    }
    // The user closes the program some other way: nothing is confirmed.
    void abandon() {
        run([this] { ce::terminate_process(ce::open_process(0, ce::FALSE, program_), 0); });
        device().wait_process(program_);
    }

    ce::DWORD program_ = 0;
    ce::DWORD listener_ = 0;
    kltest::Lines notified_;
};

}  // namespace padkit_test
