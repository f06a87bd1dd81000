// Shared support of the engine's tests: a device per test, registry helpers that
// go straight to ce (so the code under test never checks itself), and the
// platform's button list.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "engine/app_identity.h"
#include "testing/device_fixture.h"

namespace engine {

namespace enginetest {

using ce::DWORD;
using ce::HKEY;

// Root of the program's own settings. Tests load RegistryNode from here and clear it between
// cases.
inline constexpr char16_t kRoot[] = u"SOFTWARE\\Koru\\Keyloom";
// Where the platform keeps its button list. add_button writes one subkey per button here.
inline constexpr char16_t kShellKeys[] = u"SOFTWARE\\Microsoft\\Shell\\Keys";

// Creates the key if it is missing. The size counts the terminating null at two bytes per
// char16_t, so "abc" is stored as 8 bytes. ASSERT_EQ returns early on failure, which is why the
// helper returns void.
inline void set_sz(std::u16string_view path, const char16_t* name, std::u16string_view text,
                   HKEY root = ce::HKEY_LOCAL_MACHINE) {
    HKEY key = 0;
    ASSERT_EQ(ce::reg_create_key_ex(root, std::u16string(path).c_str(), 0, &key), 0);
    std::u16string value(text);
    ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(value.c_str()),
                         DWORD((value.size() + 1) * 2));
    ce::reg_close_key(key);
}

inline void set_dword(std::u16string_view path, const char16_t* name, DWORD value, HKEY root = ce::HKEY_LOCAL_MACHINE) {
    HKEY key = 0;
    ASSERT_EQ(ce::reg_create_key_ex(root, std::u16string(path).c_str(), 0, &key), 0);
    // Written as the DWORD's 4 raw bytes in host order, which get_dword copies back the same way.
    ce::reg_set_value_ex(key, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value), 4);
    ce::reg_close_key(key);
}

inline bool key_exists(std::u16string_view path, HKEY root = ce::HKEY_LOCAL_MACHINE) {
    HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != 0) return false;
    ce::reg_close_key(key);
    return true;
}

// Two queries: the first with no buffer gets the size, the second fills a vector of that size. A
// missing key or a missing value both give nullopt.
inline std::optional<std::vector<ce::BYTE>> raw(std::u16string_view path, const char16_t* name,
                                                HKEY root = ce::HKEY_LOCAL_MACHINE) {
    HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != 0) return std::nullopt;
    DWORD size = 0;
    std::optional<std::vector<ce::BYTE>> out;
    if (ce::reg_query_value_ex(key, name, nullptr, nullptr, &size) == 0) {
        out.emplace(size);
        ce::reg_query_value_ex(key, name, nullptr, out->data(), &size);
    }
    ce::reg_close_key(key);
    return out;
}

inline std::optional<std::u16string> get_sz(std::u16string_view path, const char16_t* name,
                                            HKEY root = ce::HKEY_LOCAL_MACHINE) {
    auto bytes = raw(path, name, root);
    if (!bytes) return std::nullopt;
    // The byte count is halved, rounding down. Everything from the first null on is cut, so 8
    // bytes holding "abc" and its terminator give "abc".
    std::u16string text(bytes->size() / 2, u'\0');
    std::copy_n(bytes->data(), text.size() * 2, reinterpret_cast<ce::BYTE*>(text.data()));
    return text.substr(0, text.find(u'\0'));
}

inline std::optional<DWORD> get_dword(std::u16string_view path, const char16_t* name,
                                      HKEY root = ce::HKEY_LOCAL_MACHINE) {
    auto bytes = raw(path, name, root);
    // Anything that is not exactly 4 bytes, such as a string value, reads as absent.
    if (!bytes || bytes->size() != 4) return std::nullopt;
    DWORD value = 0;
    std::copy_n(bytes->data(), 4, reinterpret_cast<ce::BYTE*>(&value));
    return value;
}

inline std::vector<std::u16string> subkeys(std::u16string_view path, HKEY root = ce::HKEY_LOCAL_MACHINE) {
    std::vector<std::u16string> names;
    HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != 0) return names;
    char16_t name[300];
    for (DWORD i = 0;; ++i) {
        // The size is reset every pass because the enumeration call overwrites it with the name's
        // length. The first failing index ends the loop.
        DWORD size = 300;
        if (ce::reg_enum_key_ex(key, i, name, &size) != 0) break;
        names.emplace_back(name, size);
    }
    ce::reg_close_key(key);
    return names;
}

// One entry of the platform's button list.
inline void add_button(std::u16string_view subkey, std::u16string_view label, std::u16string_view command,
                       std::u16string_view icon = u"", std::u16string_view reset = u"") {
    const std::u16string path = std::u16string(kShellKeys) + u"\\" + std::u16string(subkey);
    set_sz(path, u"Name", label);
    // A null value name writes the key's default value, which holds the command. An empty command
    // is still written.
    set_sz(path, nullptr, command);
    // Icon and ResetCmd are written only when given, so an empty argument leaves the value absent
    // rather than empty.
    if (!icon.empty()) set_sz(path, u"Icon", icon);
    if (!reset.empty()) set_sz(path, u"ResetCmd", reset);
}

// A Pocket PC's four application buttons and its record button.
inline void add_standard_buttons() {
    // Subkey names "40C1" to "40C5" give the codes 0xC1 to 0xC5. The Record button has an empty
    // command.
    add_button(u"40C1", u"Button 1", u"\\Windows\\calendar.exe", u"\\windows\\calendar.exe,0");
    add_button(u"40C2", u"Button 2", u"\"\\Windows\\poutlook.exe\" contacts", u"\\windows\\addrbook.exe,0");
    add_button(u"40C3", u"Button 3", u"\\Windows\\tmail.exe", u"shellres.dll,-5");
    add_button(u"40C4", u"Button 4", u"\\Windows\\fexplore.exe");
    add_button(u"40C5", u"Record", u"");
}

inline std::u16string u16(const std::string& text) { return ce::from_utf8(text); }

// The identity the Today screen's entry goes by.
inline AppIdentity today_app() {
    AppIdentity today;
    // Only the name is set. Every other field keeps AppIdentity's defaults.
    today.name = kTodayAppName;
    return today;
}

// A fresh device per test; the test's own thread may use the registry directly.
class EngineTest : public kltest::DeviceTest {
protected:
    // Built from the base class's device() and kept as a member, so the scope lasts for the whole
    // test.
    ce::HostScope scope_{device()};
};

}  // namespace enginetest

}  // namespace engine
