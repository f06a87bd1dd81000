// The desktop shell: the Today window, the taskbar at the top of the screen, and the
// commands the shell runs for hardware buttons and for the Today soft keys.
#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "ce/text.h"
#include "gdi/style.h"
#include "registry/registry_area.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

// Posted to the Today window with wParam = the button's key code.
inline constexpr UINT kButtonMessage = WM_APP + 1;
// Posted to the Today window when a soft key's label or command changed.
inline constexpr UINT kTodayKeysChanged = WM_APP + 2;
// Posted to the taskbar when what it shows changes.
inline constexpr UINT kTaskbarChanged = WM_APP + 3;
inline constexpr char16_t kButtonKeys[] = u"SOFTWARE\\Microsoft\\Shell\\Keys";
inline constexpr char16_t kTodayKeys[] = u"Software\\Microsoft\\Today\\Keys\\";

int bar_height() { return get_system_metrics(SM_CYCAPTION); }

// The Shell\Keys subkey of a button: its name from the third character on is the
// key code in hexadecimal ("40C1" for 0xC1). Empty when there is none.
std::u16string button_key(BYTE vk) {
    HKEY keys = 0;
    if (reg_open_key_ex(HKEY_LOCAL_MACHINE, kButtonKeys, KEY_READ, &keys) != ERROR_SUCCESS) return {};
    std::u16string found;
    char16_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (reg_enum_key_ex(keys, i, name, &size) != ERROR_SUCCESS) break;
        std::u16string_view code = std::u16string_view(name, size);
        if (code.size() < 3) continue;
        code.remove_prefix(2);
        unsigned value = 0;
        bool hex = code.size() <= 4;
        for (char16_t ch : code) {
            if (ch >= 0x80 || !is_xdigit(ch)) hex = false;
            value = value * 16 + (is_digit(ch) ? ch - u'0' : (to_lower(ch) - u'a' + 10));
        }
        if (hex && value == vk) {
            found = std::u16string(kButtonKeys) + u"\\" + std::u16string(name, size);
            break;
        }
    }
    reg_close_key(keys);
    return found;
}

void run_button(BYTE vk) {
    std::u16string key = button_key(vk);
    if (key.empty()) return;
    if (auto command = read_text(HKEY_LOCAL_MACHINE, key, nullptr)) run_command(*command);
}

void run_soft_key(int code) {
    std::u16string key = kTodayKeys + from_utf8(std::to_string(code));
    if (auto command = read_text(HKEY_CURRENT_USER, key, u"Open")) run_command(*command);
}

// Today fills the screen below the taskbar; the taskbar is the top bar.
void place(HWND today) {
    const int w = get_system_metrics(SM_CXSCREEN), h = get_system_metrics(SM_CYSCREEN);
    move_window(today, 0, bar_height(), w, h - bar_height(), TRUE);
    if (HWND bar = find_window(kTaskbarClass, nullptr)) move_window(bar, 0, 0, w, bar_height(), TRUE);
}

LRESULT today_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kButtonMessage:
            run_button(BYTE(wparam));
            return 0;
        case WM_KEYDOWN:
            // Soft keys on the Today screen run its "Open" commands; repeats do nothing.
            if ((wparam == VK_TSOFT1 || wparam == VK_TSOFT2) && !(lparam & (1 << 30)) && today_has_soft_keys())
                run_soft_key(wparam == VK_TSOFT1 ? 112 : 113);
            return 0;
        case WM_LBUTTONDOWN: {
            // A tap on the soft-key bar at the bottom works as the soft key, once Today is
            // in front: the tap that brings it there only shows its keys.
            const bool clicked_to_front = set_window_long(hwnd, GWL_USERDATA, 0) != 0;
            RECT r;
            get_client_rect(hwnd, &r);
            if (!clicked_to_front && today_has_soft_keys() && GET_Y_LPARAM(lparam) >= r.bottom - bar_height())
                run_soft_key(GET_X_LPARAM(lparam) < r.right / 2 ? 112 : 113);
            return 0;
        }
        case kTodayKeysChanged:
            invalidate_rect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETTINGCHANGE:
            // The soft-key labels or the screen may have changed.
            if (wparam == SETTINGCHANGE_ORIENTATION) place(hwnd);
            invalidate_rect(hwnd, nullptr, TRUE);
            return 0;
        case WM_CREATE:
        case WM_SIZE:
            invalidate_rect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ACTIVATE:
            // The soft-key labels show only while Today is in front. Back in front, what
            // covered the page (an application) is gone, and the taskbar's clock may be
            // stale. A tap that brought it there is remembered for WM_LBUTTONDOWN.
            set_window_long(hwnd, GWL_USERDATA, LOWORD(wparam) == WA_CLICKACTIVE);
            invalidate_rect(hwnd, nullptr, TRUE);
            if (LOWORD(wparam) != WA_INACTIVE)
                if (HWND bar = find_window(kTaskbarClass, nullptr)) invalidate_rect(bar, nullptr, TRUE);
            return def_window_proc(hwnd, message, wparam, lparam);
        case WM_PAINT:
            style::paint_window(hwnd, paint_today);
            return 0;
        case WM_CLOSE:
            return 0;  // the desktop stays
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

LRESULT taskbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
        case WM_SIZE:
        case kTaskbarChanged:
            invalidate_rect(hwnd, nullptr, TRUE);
            return 0;
        case WM_PAINT:
            style::paint_window(hwnd, paint_taskbar);
            return 0;
        case WM_LBUTTONDOWN:
            break;
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
    // The right end holds the foreground window's OK or close button; every other tap
    // opens the Start menu.
    RECT r;
    get_client_rect(hwnd, &r);
    const TitleBar title = title_bar();
    if (title.button != TitleButton::none && GET_X_LPARAM(lparam) >= r.right - title_button_width()) {
        if (title.button == TitleButton::ok)
            post_message(title.window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        else
            show_window(title.window, SW_MINIMIZE);  // to the back, as the platform closes
    } else if (!full_screen_state(*Device::current()).start_icon_hidden) {
        Device::current()->trace(get_current_process_id(), "start-menu", "");
    }
    return 0;
}

int shell_main(Instance instance, std::u16string_view, int) {
    WNDCLASS wc;
    wc.hInstance = instance;
    wc.lpfnWndProc = today_proc;
    wc.lpszClassName = kTodayClass;
    register_class(&wc);
    wc.lpfnWndProc = taskbar_proc;
    wc.lpszClassName = kTaskbarClass;
    register_class(&wc);

    const int w = get_system_metrics(SM_CXSCREEN), h = get_system_metrics(SM_CYSCREEN);
    HWND today = create_window_ex(0, kTodayClass, kTodayTitle, WS_POPUP | WS_VISIBLE, 0, bar_height(), w,
                                  h - bar_height(), 0, 0, instance, nullptr);
    const HWND taskbar = create_window_ex(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTaskbarClass, u"", WS_POPUP | WS_VISIBLE,
                                          0, 0, w, bar_height(), 0, 0, instance, nullptr);
    set_taskbar_window(taskbar, kTaskbarChanged);
    if (!today) return 1;
    set_foreground_window(today);
    set_button_handler(*Device::current(), today, kButtonMessage, [](BYTE vk) { return !button_key(vk).empty(); });

    // The soft-key labels are the Today\Keys values: the page is repainted when they change.
    Device::current()->area<RegistryArea>().watch(HKEY_CURRENT_USER, kTodayKeys,
                                                  [today] { post_message(today, kTodayKeysChanged, 0, 0); });
    return run_message_loop();
}

}  // namespace

TitleBar title_bar() {
    TitleBar t;
    t.window = get_foreground_window();
    if (!t.window || get_class_name(t.window) == kTodayClass) {
        t.text = u"Start";
        return t;
    }
    t.text = get_window_text(t.window);
    t.button = (DWORD(get_window_long(t.window, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) ? TitleButton::ok
                                                                                    : TitleButton::close;
    return t;
}

int title_button_width() { return bar_height() + 8; }

void install_desktop_shell(Device& device) {
    ProgramImage image;
    image.entry = shell_main;
    device.install_program(kDesktopShellPath, std::move(image));
}

DWORD desktop_shell_pid(Device& device) {
    HostScope scope(device);
    DWORD pid = 0;
    if (HWND today = find_window(kTodayClass, kTodayTitle)) get_window_thread_process_id(today, &pid);
    return pid;
}

}  // namespace ce::standins
