// Stub applications of the platform: each opens one titled top-level window and stays
// until it is closed; a second start brings the running one to the front. A few only
// start and end (their real work belongs to what they host).
#include "ce/device_path.h"
#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "gdi/style.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

struct Stub {
    const char16_t* path;
    const char16_t* title;  // nullptr: no window, the program ends at once
    bool title_from_arguments = false;
    const char16_t* start_menu = nullptr;  // its shortcut's name in the Start menu's Programs
};

constexpr Stub kStubs[] = {
    {u"\\Windows\\calendar.exe", u"Calendar", false, u"Calendar"},
    {u"\\Windows\\poutlook.exe", u"Calendar", true},
    {u"\\Windows\\notes.exe", u"Notes", false, u"Notes"},
    {u"\\Windows\\tmail.exe", u"Outlook E-mail"},
    {u"\\Windows\\addrbook.exe", u"Contacts", false, u"Contacts"},
    {u"\\Windows\\contrast.exe", u"Contrast"},
    {u"\\Windows\\backlight.exe", u"Backlight"},
    {u"\\Windows\\peghelp.exe", nullptr},
    {u"\\Windows\\iexplore.exe", nullptr},
};

constexpr int kBarResource = 100;

// Application windows fill the screen between the taskbar and the menu bar.
void place(HWND hwnd) {
    const int bar = get_system_metrics(SM_CYCAPTION);
    move_window(hwnd, 0, bar, get_system_metrics(SM_CXSCREEN), get_system_metrics(SM_CYSCREEN) - 2 * bar, TRUE);
}

MenuBarResource stub_bar() {
    MenuBarResource bar;
    bar.buttons = {
        {I_IMAGENONE, kStubNew, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, u"New", {}},
        {I_IMAGENONE,
         kStubMenu,
         TBSTATE_ENABLED,
         TBSTYLE_AUTOSIZE | TBSTYLE_DROPDOWN,
         u"Menu",
         {{u"About", UINT(kStubAbout), MF_STRING, {}}, {u"Exit", UINT(kStubExit), MF_STRING, {}}}},
    };
    return bar;
}

LRESULT stub_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            post_quit_message(0);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wparam) == kStubAbout)
                message_box(hwnd, u"A program of the device.", get_window_text(hwnd), MB_OK);
            else if (LOWORD(wparam) == kStubExit)
                destroy_window(hwnd);
            return 0;
        case WM_SETTINGCHANGE:
            if (wparam == SETTINGCHANGE_ORIENTATION) {
                place(hwnd);
                invalidate_rect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            // Back in front of what covered it.
            if (LOWORD(wparam) != WA_INACTIVE) invalidate_rect(hwnd, nullptr, TRUE);
            return def_window_proc(hwnd, message, wparam, lparam);
        case WM_SETTEXT: {
            const LRESULT r = def_window_proc(hwnd, message, wparam, lparam);
            invalidate_rect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_PAINT:
            style::paint_window(hwnd, paint_titled_page);
            return 0;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

int run_stub(const Stub& stub, Instance instance, std::u16string_view arguments) {
    if (!stub.title) return 0;
    std::u16string title = stub.title_from_arguments && !arguments.empty() ? std::u16string(arguments)
                                                                           : std::u16string(stub.title);
    // The class is the program's name: "calendar" for calendar.exe.
    std::u16string cls = device_path_file_name(stub.path);
    cls.resize(cls.rfind(u'.'));
    if (HWND running = find_window(cls.c_str(), nullptr)) {
        if (stub.title_from_arguments) set_window_text(running, title);
        set_foreground_window(running);
        return 0;
    }
    WNDCLASS wc;
    wc.hInstance = instance;
    wc.lpfnWndProc = stub_proc;
    wc.lpszClassName = cls.c_str();
    register_class(&wc);
    HWND hwnd = create_window_ex(0, cls, title, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0, 0, instance, nullptr);
    if (!hwnd) return 1;
    place(hwnd);
    SHMENUBARINFO bar;
    bar.hwndParent = hwnd;
    bar.nToolBarId = kBarResource;
    bar.hInstRes = instance;
    sh_create_menu_bar(&bar);
    set_foreground_window(hwnd);
    invalidate_rect(hwnd, nullptr, TRUE);
    return run_message_loop();
}

}  // namespace

void install_stub_applications(Device& device) {
    for (const Stub& stub : kStubs) {
        ProgramImage image;
        image.resources[{RT_RCDATA, kBarResource}] = stub_bar();
        image.entry = [&stub](Instance instance, std::u16string_view arguments, int) {
            return run_stub(stub, instance, arguments);
        };
        device.install_program(stub.path, std::move(image));
    }
    // The Start menu of a fresh device lists the programs, as a real device's does. A
    // shortcut that exists is kept as it is.
    HostScope scope(device);
    const std::u16string programs = sh_get_special_folder_path(CSIDL_PROGRAMS, TRUE);
    for (const Stub& stub : kStubs)
        if (stub.start_menu) sh_create_shortcut(programs + u"\\" + stub.start_menu + u".lnk", stub.path);
}

std::vector<std::u16string> stub_applications() {
    std::vector<std::u16string> out;
    for (const Stub& stub : kStubs)
        if (stub.title) out.emplace_back(stub.path);
    return out;
}

}  // namespace ce::standins
