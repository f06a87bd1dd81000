// The registry of a fresh device: the hardware buttons' commands and the Today soft
// keys. Only values that are missing are written, so a device keeps what was changed.
#include <vector>

#include "ce/registry.h"
#include "ce/standins.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

// type selects which field is written: text for REG_SZ, number for REG_DWORD.
struct Value {
    HKEY root;
    std::u16string key;
    const char16_t* name;  // nullptr: the default value
    DWORD type;
    std::u16string text;
    DWORD number = 0;
};

constexpr HardwareButton kButtons[] = {
    {0xC1, u"Button 1", u"\\Windows\\calendar.exe"}, {0xC2, u"Button 2", u"\\Windows\\poutlook.exe"},
    {0xC3, u"Button 3", u"\\Windows\\tmail.exe"},    {0xC4, u"Button 4", u"\\Windows\\notes.exe"},
    {0xC5, u"Button 5", u"\\Windows\\addrbook.exe"},
};

std::vector<Value> defaults() {
    std::vector<Value> v;
    for (const HardwareButton& button : kButtons) {
        static constexpr char16_t kHex[] = u"0123456789ABCDEF";
        // The key name is "40" followed by the code as two uppercase hex digits, so 0xC1 gives
        // Keys\40C1. Only codes below 0x100 fit, because code >> 4 indexes kHex.
        const std::u16string key = std::u16string(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40") + kHex[button.code >> 4] +
                                   kHex[button.code & 15];
        const std::u16string program = button.program;
        // Each button gets five values: the program as both the default value and ResetCmd, a
        // Name, an Icon (the program followed by ",0"), and Flags set to 0.
        v.push_back({HKEY_LOCAL_MACHINE, key, nullptr, REG_SZ, program});
        v.push_back({HKEY_LOCAL_MACHINE, key, u"ResetCmd", REG_SZ, program});
        v.push_back({HKEY_LOCAL_MACHINE, key, u"Name", REG_SZ, button.name});
        v.push_back({HKEY_LOCAL_MACHINE, key, u"Icon", REG_SZ, program + u",0"});
        v.push_back({HKEY_LOCAL_MACHINE, key, u"Flags", REG_DWORD, {}, 0});
    }
    const char16_t* today112 = u"Software\\Microsoft\\Today\\Keys\\112";
    const char16_t* today113 = u"Software\\Microsoft\\Today\\Keys\\113";
    v.push_back({HKEY_CURRENT_USER, today112, nullptr, REG_SZ, u"Calendar"});
    v.push_back({HKEY_CURRENT_USER, today112, u"Open", REG_SZ, u"\\Windows\\calendar.exe"});
    v.push_back({HKEY_CURRENT_USER, today113, nullptr, REG_SZ, u"Contacts"});
    v.push_back({HKEY_CURRENT_USER, today113, u"Open", REG_SZ, u"\\Windows\\poutlook.exe Contacts"});
    // The device's touch calibration: raw units at the default screen points, in
    // quarter pixels.
    v.push_back({HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", u"CalibrationData", REG_SZ,
                 u"480,640 96,256 96,1024 864,1024 864,256"});
    return v;
}

void write_if_missing(const Value& v) {
    HKEY key = 0;
    if (reg_create_key_ex(v.root, v.key.c_str(), KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    // Asks only for the size, with no buffer. Only ERROR_FILE_NOT_FOUND counts as missing; any
    // other result leaves the value as it is.
    if (reg_query_value_ex(key, v.name, nullptr, nullptr, &size) == ERROR_FILE_NOT_FOUND) {
        if (v.type == REG_DWORD) {
            reg_set_value_ex(key, v.name, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number), sizeof v.number);
        } else {
            reg_set_value_ex(key, v.name, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                             DWORD((v.text.size() + 1) * sizeof(char16_t)));
        }
    }
    // The key is closed whether or not a value was written. A key that cannot be created or opened
    // skips the value silently.
    reg_close_key(key);
}

}  // namespace

// A view over the same constant table used to write the defaults.
std::span<const HardwareButton> hardware_buttons() { return kButtons; }

void write_default_registry(Device& device) {
    HostScope scope(device);
    // The defaults are rebuilt on every call, and each one is written only where its value is
    // absent.
    for (const Value& v : defaults()) write_if_missing(v);
}

}  // namespace ce::standins
