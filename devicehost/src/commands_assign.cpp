// The host's `assign`: a helper program stands in for the Buttons page. It shows a
// top-level "Buttons" window in front, gives a button of an application's settings a
// new action (whose own set-up runs there, as it would under the page), saves the
// settings and tells the resident program. The command returns once the device is
// idle, so a set-up that waits for the user is answered by the next commands.
#include <charconv>
#include <string>

#include "ce/gdi.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "devicehost/host.h"
#include "engine/action.h"
#include "engine/action_factory.h"
#include "engine/app_catalogue.h"
#include "engine/button_settings_db.h"
#include "engine/registry_node.h"
#include "keyloomd/keyloomd.h"
#include "padkit/padkit_client.h"

using engine::AppCatalogue;
using engine::AppIdentity;
using engine::Assignment;
using engine::ButtonSettingsDb;
using engine::MakeSpecialIdentity;
using engine::RegistryNode;
using engine::SettingsHandle;

namespace host {
namespace {

constexpr std::u16string_view kHelperPath = u"\\Windows\\padkitassign.exe";
constexpr char16_t kWindowClass[] = u"KeyloomAssign";
constexpr char16_t kWindowTitle[] = u"Buttons";

struct Request {
    ce::DWORD code = 0;
    ce::DWORD press = 0;
    ce::DWORD kind = 0;
    std::u16string app;
};

// The helper's command line: "<code hex> <press> <kind> <application name>".
bool parse_request(std::string_view text, Request& request) {
    const char* at = text.data();
    const char* const end = at + text.size();
    ce::DWORD* const fields[] = {&request.code, &request.press, &request.kind};
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, *fields[i], i == 0 ? 16 : 10);
        if (error != std::errc() || next == end || *next != ' ') return false;
        at = next + 1;
    }
    request.app = ce::from_utf8(std::string_view(at, std::size_t(end - at)));
    return !request.app.empty();
}

std::string hex_text(ce::DWORD value) {
    char text[8];
    return std::string(text, std::to_chars(text, text + sizeof text, value, 16).ptr);
}

// The helper's exit codes.
constexpr ce::DWORD kStored = 0, kNotStored = 1, kNoApplication = 2, kNoButton = 3;

ce::DWORD assign(const Request& request) {
    ButtonSettingsDb db;
    RegistryNode root(keyloomd::kSettingsKey);
    db.Load(&root);
    SettingsHandle settings = db.FindByName(request.app, true);
    if (!settings) {
        // As the page does for an application of the list without an entry yet: it
        // starts from "<Default>"'s assignments.
        AppIdentity identity = AppCatalogue(true).GetByName(request.app);
        if (identity.name.empty()) return kNoApplication;
        AppCatalogue::ResolveModule(identity);
        db.SelectApplication(identity);
        settings = db.FindByName(identity.name, true);
        if (!settings) return kNotStored;
    }
    // Only a button of the device can be given an action: one the settings or, for an
    // entry made without it, "<Default>" have a row for. The row keeps its label.
    const Assignment* row = settings->Find(request.code, request.press);
    const SettingsHandle defaults = db.GetDefaultSettings();
    if (!row && defaults) row = defaults->Find(request.code, request.press);
    if (!row) return kNoButton;
    const std::u16string label(row->name);
    if (!settings->SetAssignment(request.code, request.press, label, MakeSpecialIdentity(request.kind)))
        return kNotStored;
    db.Save(&root);
    const padkit::Client client;
    client.NotifyOtherModule(padkit::MODULE_BUTTONS, padkit::NOTIFY_RELOAD);
    return kStored;
}

int assign_helper_main(std::u16string_view command_line) {
    Request request;
    if (!parse_request(ce::to_utf8(command_line), request)) return int(kNotStored);
    ce::WNDCLASS wc;
    wc.lpfnWndProc = ce::def_window_proc;
    wc.hbrBackground = ce::HBRUSH(ce::COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    ce::register_class(&wc);
    const ce::HWND window = ce::create_window_ex(0, kWindowClass, kWindowTitle, ce::WS_POPUP | ce::WS_VISIBLE, 0, 0,
                                                 ce::get_system_metrics(ce::SM_CXSCREEN),
                                                 ce::get_system_metrics(ce::SM_CYSCREEN), 0, 0, 0, nullptr);
    ce::set_foreground_window(window);
    const ce::DWORD result = assign(request);
    ce::destroy_window(window);
    return int(result);
}

// Installs the helper program once per device: the area is made on first use.
struct AssignHelperInstalled : ce::DeviceArea {
    explicit AssignHelperInstalled(ce::Device& device) {
        ce::ProgramImage helper;
        helper.entry = [](ce::Instance, std::u16string_view command_line, int) {
            return assign_helper_main(command_line);
        };
        device.install_program(kHelperPath, std::move(helper));
    }
};

bool assign_command(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 4 || (args[2] != "tap" && args[2] != "hold")) return host.usage();
    std::string_view code = args[1];
    if (code.starts_with("0x") || code.starts_with("0X")) code.remove_prefix(2);
    ce::DWORD value = 0, kind = 0;
    const auto [code_end, code_error] = std::from_chars(code.data(), code.data() + code.size(), value, 16);
    const auto [kind_end, kind_error] = std::from_chars(args[3].data(), args[3].data() + args[3].size(), kind, 10);
    if (code.empty() || code_error != std::errc() || code_end != code.data() + code.size() ||
        kind_error != std::errc() || kind_end != args[3].data() + args[3].size() || args[0].empty())
        return host.usage();
    if (kind >= engine::kKindCount || kind == engine::kKindLaunchApp)
        return host.fail("assign: " + args[3] + " is no action kind of assign (see --help)");
    host.device().area<AssignHelperInstalled>();
    const std::string line = hex_text(value) + " " + (args[2] == "tap" ? "1" : "2") + " " + std::to_string(kind) + " " +
                             args[0];
    ce::Device& device = host.device();
    const ce::DWORD pid = device.start(kHelperPath, ce::from_utf8(line));
    device.wait_idle();
    if (pid == 0) return host.fail("assign: the set-up could not be started");
    // An unknown application or button ends the helper before any set-up runs; a set-up
    // the user cancels stores nothing, as on the page, and is no failure of the command.
    const ce::DWORD result = device.is_running(pid) ? kStored : device.wait_process(pid);
    if (result == kNoApplication)
        return host.fail("assign: no application " + args[0] + " (neither in the settings nor the Start menu)");
    if (result == kNoButton)
        return host.fail("assign: the settings of " + args[0] + " have no row for " + args[1] + " " + args[2]);
    return true;
}

}  // namespace

const std::vector<Command>& assign_commands() {
    static const std::vector<Command> commands = {
        {"assign", "APP CODE tap|hold KIND",
         "give button CODE of APP's settings (\"<Default>\", \"<Today>\" or an entry) the action "
         "kind KIND, as the Buttons page does: its set-up runs, the settings are saved and "
         "the resident program told",
         assign_command},
    };
    return commands;
}

}  // namespace host
