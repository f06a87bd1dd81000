// The registry of a fresh device: the hardware buttons' commands and the Today soft
// keys. Only values that are missing are written, so a device keeps what was changed.
#include <vector>

#include "ce/registry.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

struct Value {
    HKEY root;
    const char16_t* key;
    const char16_t* name;  // nullptr: the default value
    DWORD type;
    std::u16string text;
    DWORD number = 0;
};

std::vector<Value> defaults() {
    std::vector<Value> v;
    const char16_t* programs[] = {u"\\Windows\\calendar.exe", u"\\Windows\\poutlook.exe",
                                  u"\\Windows\\tmail.exe", u"\\Windows\\notes.exe",
                                  u"\\Windows\\addrbook.exe"};
    const char16_t* const keys[] = {
        u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1", u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C2",
        u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C3", u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C4",
        u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C5"};
    for (int i = 0; i < 5; ++i) {
        std::u16string program = programs[i];
        std::u16string name = u"Button " + std::u16string(1, char16_t(u'1' + i));
        v.push_back({HKEY_LOCAL_MACHINE, keys[i], nullptr, REG_SZ, program});
        v.push_back({HKEY_LOCAL_MACHINE, keys[i], u"ResetCmd", REG_SZ, program});
        v.push_back({HKEY_LOCAL_MACHINE, keys[i], u"Name", REG_SZ, name});
        v.push_back({HKEY_LOCAL_MACHINE, keys[i], u"Icon", REG_SZ, program + u",0"});
        v.push_back({HKEY_LOCAL_MACHINE, keys[i], u"Flags", REG_DWORD, {}, 0});
    }
    const char16_t* today112 = u"Software\\Microsoft\\Today\\Keys\\112";
    const char16_t* today113 = u"Software\\Microsoft\\Today\\Keys\\113";
    v.push_back({HKEY_CURRENT_USER, today112, nullptr, REG_SZ, u"Calendar"});
    v.push_back({HKEY_CURRENT_USER, today112, u"Open", REG_SZ, u"\\Windows\\calendar.exe"});
    v.push_back({HKEY_CURRENT_USER, today113, nullptr, REG_SZ, u"Contacts"});
    v.push_back(
        {HKEY_CURRENT_USER, today113, u"Open", REG_SZ, u"\\Windows\\poutlook.exe Contacts"});
    // The device's touch calibration: raw units at the default screen points, in
    // quarter pixels.
    v.push_back({HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", u"CalibrationData", REG_SZ,
                 u"480,640 96,256 96,1024 864,1024 864,256"});
    return v;
}

void write_if_missing(const Value& v) {
    HKEY key = 0;
    if (reg_create_key_ex(v.root, v.key, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (reg_query_value_ex(key, v.name, nullptr, nullptr, &size) == ERROR_FILE_NOT_FOUND) {
        if (v.type == REG_DWORD) {
            reg_set_value_ex(key, v.name, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number),
                             sizeof v.number);
        } else {
            reg_set_value_ex(key, v.name, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                             DWORD((v.text.size() + 1) * sizeof(char16_t)));
        }
    }
    reg_close_key(key);
}

}  // namespace

void write_default_registry(Device& device) {
    HostScope scope(device);
    for (const Value& v : defaults()) write_if_missing(v);
}

}  // namespace ce::standins
