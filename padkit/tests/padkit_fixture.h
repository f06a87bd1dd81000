// Shared by the DLL's tests: a device with the DLL installed, and a message pump that
// records what a thread's windows receive.
#pragma once

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/window.h"
#include "padkit/padkit.h"
#include "testing/device_fixture.h"

namespace padkit_test {

class PadkitTest : public kltest::DeviceTest {
protected:
    PadkitTest() { padkit::install(device()); }
};

struct Received {
    ce::HWND hwnd;
    ce::UINT message;
    ce::WPARAM wparam;
    ce::LPARAM lparam;
    bool operator==(const Received&) const = default;
};

// Dispatches the calling thread's messages until `until` is signalled (true) or
// `timeout_ms` of device time pass (false); what was queued before `until` was set is
// dispatched too. Messages posted to `watched` (0: to any window) are appended to `log`
// when given. Waits for something another process started from the test's own thread
// must be INFINITE: while that process is not yet running the virtual clock jumps
// straight to any finite deadline.
inline bool pump(ce::HANDLE until, ce::DWORD timeout_ms, ce::HWND watched = 0, std::vector<Received>* log = nullptr) {
    const auto drain = [&] {
        ce::MSG msg;
        while (ce::peek_message(&msg, 0, 0, 0, ce::PM_REMOVE)) {
            if (log && (!watched || msg.hwnd == watched))
                log->push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            ce::dispatch_message(&msg);
        }
    };
    const ce::DWORD start = ce::get_tick_count();
    for (;;) {
        drain();
        if (until && ce::wait_for_single_object(until, 0) == ce::WAIT_OBJECT_0) {
            drain();
            return true;
        }
        const ce::DWORD spent = ce::get_tick_count() - start;
        if (timeout_ms != ce::INFINITE && spent >= timeout_ms) return false;
        const ce::DWORD left = timeout_ms == ce::INFINITE ? ce::INFINITE : timeout_ms - spent;
        ce::msg_wait_for_multiple_objects(until ? 1 : 0, &until, ce::FALSE, left, ce::QS_ALLINPUT);
    }
}

// Turns the screen as the display settings would, from an emulated thread.
inline void turn_screen(ce::DWORD orientation) {
    ce::DEVMODE mode;
    mode.dmFields = ce::DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    ce::change_display_settings_ex(nullptr, &mode, 0, 0, nullptr);
}

inline bool is_set(ce::HANDLE event) { return ce::wait_for_single_object(event, 0) == ce::WAIT_OBJECT_0; }

// A plain top-level window of the calling thread to receive registered messages.
inline ce::HWND make_target_window(const char16_t* class_name = u"PadkitTestTarget") {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = &ce::def_window_proc;
    wc.lpszClassName = class_name;
    ce::register_class(&wc);
    return ce::create_window_ex(0, class_name, u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// Registry and file set-up, from the test's thread or an emulated one.
inline void set_string(const char16_t* key, const char16_t* name, std::u16string_view text) {
    ce::HKEY k = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, key, 0, &k);
    const std::u16string data(text);
    ce::reg_set_value_ex(k, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(data.c_str()),
                         ce::DWORD((data.size() + 1) * 2));
    ce::reg_close_key(k);
}

inline void set_dword(const char16_t* key, const char16_t* name, ce::DWORD value) {
    ce::HKEY k = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, key, 0, &k);
    ce::reg_set_value_ex(k, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value), 4);
    ce::reg_close_key(k);
}

// The DWORD, or -1 when the value (or its key) is missing.
inline long long get_dword(const char16_t* key, const char16_t* name) {
    ce::HKEY k = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key, 0, &k) != ce::ERROR_SUCCESS) return -1;
    ce::DWORD value = 0, size = 4;
    const ce::LONG read = ce::reg_query_value_ex(k, name, nullptr, reinterpret_cast<ce::BYTE*>(&value), &size);
    ce::reg_close_key(k);
    return read == ce::ERROR_SUCCESS ? (long long)value : -1;
}

inline bool key_exists(const char16_t* key) {
    ce::HKEY k = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key, 0, &k) != ce::ERROR_SUCCESS) return false;
    ce::reg_close_key(k);
    return true;
}

inline void write_file(std::u16string_view path, const std::vector<std::uint8_t>& bytes) {
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL);
    ce::DWORD written = 0;
    ce::write_file(file, bytes.data(), ce::DWORD(bytes.size()), &written);
    ce::close_handle(file);
}

// The file's bytes; none when it does not open.
inline std::vector<std::uint8_t> read_file(std::u16string_view path) {
    std::vector<std::uint8_t> bytes;
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING, 0);
    if (file == ce::INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(ce::get_file_size(file, nullptr));
    ce::DWORD read = 0;
    ce::read_file(file, bytes.data(), ce::DWORD(bytes.size()), &read);
    ce::close_handle(file);
    return bytes;
}

// A .lng file: the FF FE mark and the text in UTF-16 LE.
inline std::vector<std::uint8_t> lng(std::u16string_view text) {
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    for (char16_t c : text) {
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(std::uint8_t(c >> 8));
    }
    return out;
}

}  // namespace padkit_test
