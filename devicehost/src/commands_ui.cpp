// Commands that use the device's screen as its user would: read it as text, tap a
// control, type, tick a box, choose inside a control, press the title-bar OK. They are the user driver's helpers
// (driver/ui_driver.h), so a script acts as a test does.
#include <charconv>

#include "ce/clipboard.h"
#include "ce/menu.h"
#include "ce/text.h"
#include "ce/window.h"
#include "devicehost/host.h"
#include "driver/ui_driver.h"

namespace host {
namespace {

// CONTROL as the commands take it: a decimal id, a class name or a control's text, in
// the foreground window.
ce::HWND control(Host& host, const std::string& what) {
    return ui_driver::find_control(host.device(), 0, ce::from_utf8(what));
}

// The optional window must be written with a lowercase "0x" and at least one hex digit, for
// example "0x1a2". Without it, top stays 0.
bool dump(Host& host, const std::vector<std::string>& args) {
    ce::HWND top = 0;
    if (args.size() > 1) return host.usage();
    if (args.size() == 1) {
        std::string_view s = args[0];
        if (s.size() < 3 || s.substr(0, 2) != "0x") return host.usage();
        auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), top, 16);
        if (ec != std::errc() || end != s.data() + s.size()) return host.usage();
    }
    const auto lines = ui_driver::dump(host.device(), top);
    // An empty dump is the only sign that the window was not found.
    if (lines.empty()) return host.fail("dump: no such window");
    for (const auto& line : lines) host.print(line);
    return true;
}

bool click(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    const ce::HWND c = control(host, args[0]);
    if (!c) return host.fail("click: no control " + args[0]);
    // There are two failures: no control matches, or the control was found but could not be
    // tapped.
    return ui_driver::click(host.device(), c) || host.fail("click: " + args[0] + " is not shown");
}

bool type(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    // All the arguments are joined back into one text, so "type a b" types both words.
    ui_driver::type(host.device(), ce::from_utf8(joined(args, 0)));
    return true;
}

bool check(Host& host, const std::vector<std::string>& args) {
    // The last word must be on or off. With three arguments the middle one names a list row, for
    // example "check 1001 Sound off".
    if ((args.size() != 2 && args.size() != 3) || (args.back() != "on" && args.back() != "off")) return host.usage();
    const ce::HWND c = control(host, args[0]);
    if (!c) return host.fail("check: no control " + args[0]);
    const bool on = args.back() == "on";
    if (args.size() == 3)
        return ui_driver::set_row_check(host.device(), c, ce::from_utf8(args[1]), on) ||
               host.fail("check: " + args[0] + " has no row " + args[1] + " with a check box");
    return ui_driver::set_check(host.device(), c, on) ||
           host.fail("check: " + args[0] + " cannot be turned " + args.back());
}

bool select(Host& host, const std::vector<std::string>& args) {
    if (args.size() < 2) return host.usage();
    const ce::HWND c = control(host, args[0]);
    if (!c) return host.fail("select: no control " + args[0]);
    // Everything after CONTROL is joined, so a row or entry text may hold blanks.
    const std::string what = joined(args, 1);
    return ui_driver::select(host.device(), c, ce::from_utf8(what)) ||
           host.fail("select: " + args[0] + " has no " + what);
}

bool ok(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    return ui_driver::press_ok(host.device()) || host.fail("ok: the window in front shows no title-bar OK");
}

bool menu(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    const std::string path = joined(args, 0);
    // wait_idle first, so a menu that the previous command opened is up before the check. With
    // none open, the note is recorded and pick_menu still runs.
    host.device().wait_idle();
    if (!ce::menu_is_open(host.device())) host.scripted_answer("menu: no menu opened for " + path);
    return ui_driver::pick_menu(host.device(), ce::from_utf8(path)) ||
           host.fail("menu: the open menu has no item " + path);
}

bool help(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    const ce::HWND fg = ce::get_foreground_window();
    if (!fg) return host.fail("help: no window in front");
    // The message is posted, not sent, so wait_idle is what lets the window handle it before
    // returning.
    ce::post_message(fg, ce::WM_HELP, 0, 0);
    host.device().wait_idle();
    return true;
}

bool clipboard(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    const auto text = ce::clipboard_text(host.device());
    // Prints text "..." with the clipboard's text, or the word empty when it holds no text.
    host.print(text ? "text \"" + ce::to_utf8(*text) + "\"" : "empty");
    return true;
}

}  // namespace

const std::vector<Command>& ui_commands() {
    // Built once on the first call; CONTROL in these entries is resolved by control() against the
    // window in front.
    static const std::vector<Command> commands = {
        {"dump", "[0xHWND]", "the window in front (or HWND) and its controls, one line each", dump},
        {"click", "CONTROL", "tap a control (a decimal id, a class name or its text)", click},
        {"type", "TEXT", "type TEXT where the keyboard goes, as the input panel does", type},
        {"check", "CONTROL [ROW] on|off", "tap a check box or radio button (or a list row's box) until it shows that",
         check},
        {"select", "CONTROL ROW|TEXT",
         "choose a tab, a list row, a combo box's entry or a tree's node (its path) by index or text", select},
        {"ok", "", "press the title-bar OK of the window in front", ok},
        {"menu", "TEXT[>TEXT...]|-",
         "pick an item (a submenu's by its path) in the popup menu open now, else in the next to open; - "
         "closes it",
         menu},
        {"help", "", "ask the window in front for help, as the Start menu's Help does", help},
        {"clipboard", "", "print the clipboard's text, or empty", clipboard},
    };
    return commands;
}

}  // namespace host
