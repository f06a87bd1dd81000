// \Windows\ctlpnl.exe FILE,INDEX[,PAGE]: loads the applet module FILE as load_library
// finds it and runs its applet INDEX through CPlApplet: CPL_INIT, CPL_GETCOUNT,
// CPL_NEWINQUIRE for each applet, CPL_DBLCLK for INDEX, CPL_STOP for each, CPL_EXIT,
// then frees the module. Each double-click is traced `applet FILE,INDEX "<name>"`, a
// start that goes nowhere `applet-failed FILE,INDEX <reason>`. The page number is
// accepted and not used.
//
// While an applet runs, its host keeps a hidden window titled with the module's path
// and the index; a second start for the same applet posts to it and ends, and the host
// double-clicks the applet again from inside the applet's own loop.
#include <algorithm>
#include <optional>
#include <vector>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

constexpr char16_t kHostClass[] = u"ControlPanelHost";
constexpr UINT kRunAgain = WM_APP + 1;
// More applets than any module serves: a count beyond it is not believed.
constexpr LONG kMostApplets = 256;

struct AppletStart {
    std::u16string file;
    int index = 0;
};

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    return s;
}

bool is_number(std::u16string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char16_t ch : s)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// "FILE,INDEX[,PAGE]" with blanks around the commas; nullopt when it is not that.
std::optional<AppletStart> parse_start(std::u16string_view line) {
    std::vector<std::u16string_view> parts;
    for (;;) {
        const auto comma = line.find(u',');
        parts.push_back(trim(line.substr(0, comma)));
        if (comma == std::u16string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || !is_number(parts[1]) ||
        (parts.size() == 3 && !is_number(parts[2])))
        return std::nullopt;
    int index = 0;
    for (char16_t ch : parts[1]) index = index * 10 + (ch - u'0');
    return AppletStart{std::u16string(parts[0]), index};
}

void trace(std::string_view event, const std::string& details) {
    if (Device* d = Device::current()) d->trace(get_current_process_id(), event, details);
}

std::string applet_words(const AppletStart& s) { return to_utf8(s.file) + "," + std::to_string(s.index); }

// What the host window knows of the applet it runs.
struct Running {
    AppletStart start;
    APPLET_PROC proc = nullptr;
    LONG data = 0;  // the applet's lData
    std::u16string name;
};

void double_click(HWND host, const Running& r) {
    trace("applet", applet_words(r.start) + " \"" + to_utf8(r.name) + "\"");
    r.proc(host, CPL_DBLCLK, r.start.index, r.data);
}

LRESULT host_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRunAgain) {
        if (auto* r = reinterpret_cast<const Running*>(get_window_long(hwnd, GWL_USERDATA))) double_click(hwnd, *r);
        return 0;
    }
    return def_window_proc(hwnd, message, wparam, lparam);
}

// The name of a record an applet filled, read no further than its field.
std::u16string name_of(const NEWCPLINFO& info) {
    const std::u16string_view field(info.szName, std::size(info.szName));
    return std::u16string(field.substr(0, field.find(u'\0')));
}

// Runs the applet's whole sequence with the module loaded; false when it did not run.
bool run_applet(Instance instance, const AppletStart& start, APPLET_PROC proc, const std::u16string& title) {
    WNDCLASS wc;
    wc.hInstance = instance;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = kHostClass;
    register_class(&wc);
    const HWND host = create_window_ex(0, kHostClass, title, WS_POPUP, 0, 0, 0, 0, 0, 0, instance, nullptr);
    if (proc(host, CPL_INIT, 0, 0) == 0) {
        trace("applet-failed", applet_words(start) + " init-failed");
        destroy_window(host);
        return false;
    }
    const LONG count = std::clamp(proc(host, CPL_GETCOUNT, 0, 0), LONG(0), kMostApplets);
    std::vector<NEWCPLINFO> infos(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        NEWCPLINFO& info = infos[std::size_t(i)];
        info = NEWCPLINFO{};
        info.dwSize = sizeof(NEWCPLINFO);
        proc(host, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info));
    }
    const bool served = start.index < count;
    if (served) {
        const NEWCPLINFO& info = infos[std::size_t(start.index)];
        Running running{start, proc, info.lData, name_of(info)};
        set_window_long(host, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&running));
        double_click(host, running);
        set_window_long(host, GWL_USERDATA, 0);
    } else {
        trace("applet-failed", applet_words(start) + " no-such-applet");
    }
    for (LONG i = 0; i < count; ++i) proc(host, CPL_STOP, i, infos[std::size_t(i)].lData);
    proc(host, CPL_EXIT, 0, 0);
    destroy_window(host);
    return served;
}

int control_panel(Instance instance, std::u16string_view command_line) {
    const auto start = parse_start(command_line);
    if (!start) {
        trace("applet-failed", to_utf8(command_line) + " bad-command-line");
        return 1;
    }
    // A bare name is found in \Windows, the host's own folder.
    const std::u16string path = start->file.find(u'\\') == std::u16string::npos ? u"\\Windows\\" + start->file
                                                                                : start->file;
    const std::u16string title = path + u"," + from_utf8(std::to_string(start->index));
    if (HWND running = find_window(kHostClass, title.c_str())) {
        post_message(running, kRunAgain, 0, 0);
        return 0;
    }
    const HMODULE module = load_library(start->file);
    if (!module) {
        trace("applet-failed", applet_words(*start) + " not-found");
        return 1;
    }
    auto proc = reinterpret_cast<APPLET_PROC>(get_proc_address(module, "CPlApplet"));
    bool ran = false;
    if (!proc)
        trace("applet-failed", applet_words(*start) + " no-entry");
    else
        ran = run_applet(instance, *start, proc, title);
    free_library(module);
    return ran ? 0 : 1;
}

}  // namespace

void install_control_panel(Device& device) {
    ProgramImage image;
    image.entry = [](Instance instance, std::u16string_view command_line, int) {
        return control_panel(instance, command_line);
    };
    device.install_program(kControlPanelPath, std::move(image));
}

}  // namespace ce::standins
