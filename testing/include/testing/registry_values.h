// Registry values for tests, read and written straight through ce from the calling
// thread (an emulated one, or a host thread with a HostScope). Roots default to HKLM.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/registry.h"

namespace kltest {

// Creates `path` under `root`, or opens it, and writes `value` as a 4-byte REG_DWORD; returns
// false when either step fails.
inline bool set_dword(std::u16string_view path, const char16_t* name, ce::DWORD value,
                      ce::HKEY root = ce::HKEY_LOCAL_MACHINE) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(root, std::u16string(path).c_str(), 0, &key) != ce::ERROR_SUCCESS) return false;
    const bool set = ce::reg_set_value_ex(key, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value), 4) ==
                     ce::ERROR_SUCCESS;
    ce::reg_close_key(key);
    return set;
}

inline bool set_sz(std::u16string_view path, const char16_t* name, std::u16string_view text,
                   ce::HKEY root = ce::HKEY_LOCAL_MACHINE) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(root, std::u16string(path).c_str(), 0, &key) != ce::ERROR_SUCCESS) return false;
    const std::u16string value(text);
    // The size in bytes includes the ending 0: "abc" takes (3 + 1) * 2 = 8 bytes.
    const bool set = ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(value.c_str()),
                                          ce::DWORD((value.size() + 1) * 2)) == ce::ERROR_SUCCESS;
    ce::reg_close_key(key);
    return set;
}

// Returns nullopt when the key cannot be opened or the value cannot be read.
inline std::optional<ce::DWORD> get_dword(std::u16string_view path, const char16_t* name,
                                          ce::HKEY root = ce::HKEY_LOCAL_MACHINE) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != ce::ERROR_SUCCESS) return std::nullopt;
    // size tells the query that the buffer holds 4 bytes.
    ce::DWORD value = 0, size = 4;
    const bool read = ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(&value), &size) ==
                      ce::ERROR_SUCCESS;
    ce::reg_close_key(key);
    return read ? std::optional<ce::DWORD>(value) : std::nullopt;
}

// A string value of up to 1023 characters, cut at its first 0.
inline std::optional<std::u16string> get_sz(std::u16string_view path, const char16_t* name,
                                            ce::HKEY root = ce::HKEY_LOCAL_MACHINE) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != ce::ERROR_SUCCESS) return std::nullopt;
    char16_t text[1024] = {};
    // Offering 2046 bytes leaves the last of the 1024 characters at zero, so the text always ends
    // in a 0 even when the value fills the buffer.
    ce::DWORD size = sizeof text - 2;
    const bool read = ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(text), &size) ==
                      ce::ERROR_SUCCESS;
    ce::reg_close_key(key);
    return read ? std::optional<std::u16string>(text) : std::nullopt;
}

// True only when the key opens; the key is closed again at once.
inline bool key_exists(std::u16string_view path, ce::HKEY root = ce::HKEY_LOCAL_MACHINE) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != ce::ERROR_SUCCESS) return false;
    ce::reg_close_key(key);
    return true;
}

}  // namespace kltest
