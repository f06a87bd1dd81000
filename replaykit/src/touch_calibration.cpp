// Hooking the panel, its calibration for the screen's orientation, and the monitor that
// calibrates again when the screen turns.
#include <string>

#include "ce/files.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "touch_hook.h"
#include "touch_state.h"

namespace {

using EnableProc = ce::BOOL (*)(ce::TouchSampleProc);
using SetCalibrationProc = ce::BOOL (*)(int, int*, int*, int*, int*);

constexpr char16_t kMonitorClass[] = u"ChangeOrientationModeMonitor";
constexpr ce::UINT kMonitorClassStyle = 11;  // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS
// Text limits of the platform's buffers: 1000 characters with the terminator.
constexpr ce::DWORD kTextChars = 1000;
// A per-device file is a few lines; more than this is not one.
constexpr ce::DWORD kMaxDeviceFileBytes = 1 << 20;

// The per-device file beside the program: its module path with ".ini" appended.
std::string device_file() {
    const std::u16string path = ce::get_module_file_name(0);
    if (path.empty()) return {};
    const ce::HANDLE file = ce::create_file(path + u".ini", ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING,
                                            0);
    if (file == ce::INVALID_HANDLE_VALUE) return {};
    std::string text(std::min(ce::get_file_size(file, nullptr), kMaxDeviceFileBytes), '\0');
    ce::DWORD read = 0;
    if (!ce::read_file(file, text.data(), ce::DWORD(text.size()), &read)) read = 0;
    ce::close_handle(file);
    text.resize(read);
    return text;
}

std::string oem_text() {
    char16_t info[kTextChars] = {};
    ce::system_parameters_info(ce::SPI_GETOEMINFO, sizeof info - sizeof(char16_t), info, 0);
    std::string text = ce::to_cp1252(info);
    if (text.size() > kTextChars - 1) text.resize(kTextChars - 1);
    return text;
}

ce::DWORD display_orientation() {
    const ce::HMODULE core = ce::load_library(u"coredll.dll");
    ce::DWORD orientation = ce::DMDO_0;
    if (auto change = reinterpret_cast<ce::ChangeDisplaySettingsExProc>(
            ce::get_proc_address(core, "ChangeDisplaySettingsEx"))) {
        ce::DEVMODE mode;
        mode.dmFields = ce::DM_DISPLAYORIENTATION;
        change(nullptr, &mode, 0, ce::CDS_TEST, nullptr);
        orientation = mode.dmDisplayOrientation;
    }
    if (core) ce::free_library(core);
    return orientation;
}

ce::LRESULT OrientationMonitorWndProc(ce::HWND hwnd, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (message == ce::WM_SETTINGCHANGE && wparam == ce::SETTINGCHANGE_ORIENTATION)
        HookTouchPanel(touch_state().callback);
    return ce::def_window_proc(hwnd, message, wparam, lparam);
}

ce::DWORD OrientationMonitorThread() {
    ce::WNDCLASS wc;
    wc.style = kMonitorClassStyle;
    wc.lpfnWndProc = OrientationMonitorWndProc;
    wc.lpszClassName = kMonitorClass;
    if (!ce::register_class(&wc)) return 0;
    const ce::HWND window = ce::create_window_ex(0, kMonitorClass, u"", ce::WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ce::MSG msg;
    while (ce::get_message(&msg, window, 0, 0) > 0) ce::dispatch_message(&msg);
    return 0;
}

}  // namespace

bool ReadCalibrationData(CalibrationPoints& touch) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, &key) != 0) return false;
    // Room is left for a terminator the value may lack; another type is no text.
    char16_t text[kTextChars] = {};
    ce::DWORD type = 0, size = sizeof text - sizeof(char16_t);
    const bool read = ce::reg_query_value_ex(key, u"CalibrationData", &type, reinterpret_cast<ce::BYTE*>(text),
                                             &size) == 0 &&
                      type == ce::REG_SZ;
    ce::reg_close_key(key);
    return read && ParseCalibrationData(ce::to_cp1252(text), touch);
}

int RecalibrateTouchPanel(ce::HMODULE library) {
    std::optional<CalibrationPoints>& known = touch_state().touch_points;
    if (CalibrationPoints read; ReadCalibrationData(read)) known = read;
    if (!known || !library) return 0;
    CalibrationPoints touch = *known;
    CalibrationPoints screen = kDefaultScreenPoints;
    if (const std::string file = device_file(); !file.empty()) FindDevicePoints(file, oem_text(), screen);
    screen = TurnPoints(screen, display_orientation());
    auto set = reinterpret_cast<SetCalibrationProc>(ce::get_proc_address(library, "TouchPanelSetCalibration"));
    if (!set) return 0;
    return set(5, screen.x.data(), screen.y.data(), touch.x.data(), touch.y.data());
}

int HookTouchPanel(ce::TouchSampleProc callback) {
    const ce::HMODULE driver = touch_state().driver;
    if (!driver || !callback) return 0;
    auto enable = reinterpret_cast<EnableProc>(ce::get_proc_address(driver, "TouchPanelEnable"));
    if (!enable) return 0;
    if (!enable(callback)) return 0;
    return RecalibrateTouchPanel(driver);
}

int InstallTouchHook(ce::TouchSampleProc callback) {
    TouchState& s = touch_state();
    if (s.hook_result) return s.hook_result;
    s.callback = callback;
    s.hook_result = HookTouchPanel(callback);
    if (!s.hook_result) return 0;
    const ce::HANDLE monitor = ce::create_thread(OrientationMonitorThread);
    if (monitor) ce::close_handle(monitor);
    return s.hook_result;
}
