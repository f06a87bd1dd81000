/*
 * Reads and writes single DWORD and string values on an open key, lists its subkey names, and cuts
 * raw string bytes to text; each call taking a key fails or returns nothing on a 0 key.
 */
#include "registry_values.h"

#include "ce/registry.h"

namespace engine {

namespace detail {

bool read_dword(ce::HKEY key, const char16_t* name, ce::DWORD* value) {
    if (!key || !value) return false;
    ce::DWORD data = 0, size = sizeof data;
    // A value of another size is not a DWORD, even when it fits.
    if (ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(&data), &size) != ce::ERROR_SUCCESS ||
        size != sizeof data)
        return false;
    *value = data;
    return true;
}

bool read_string(ce::HKEY key, const char16_t* name, std::u16string* text, ce::DWORD limit_bytes) {
    if (!key || !text) return false;
    // The lambda lets read_limited supply a stack or heap buffer sized from limit_bytes.
    return read_limited(limit_bytes, text, [&](char16_t* buffer, ce::DWORD* size) {
        return ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(buffer), size) ==
               ce::ERROR_SUCCESS;
    });
}

bool write_dword(ce::HKEY key, const char16_t* name, ce::DWORD value) {
    return key && ce::reg_set_value_ex(key, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value),
                                       sizeof value) == ce::ERROR_SUCCESS;
}

bool write_string(ce::HKEY key, const char16_t* name, std::u16string_view text) {
    if (!key) return false;
    const std::u16string terminated(text);
    // The size counts the terminator: "ab" is stored as 6 bytes.
    return ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(terminated.c_str()),
                                ce::DWORD((terminated.size() + 1) * 2)) == ce::ERROR_SUCCESS;
}

std::vector<std::u16string> subkey_names(ce::HKEY key) {
    std::vector<std::u16string> names;
    if (!key) return names;
    char16_t name[kMaxSubkeyName + 1];
    for (ce::DWORD index = 0;; ++index) {
        ce::DWORD size = kMaxSubkeyName + 1;
        const ce::LONG rc = ce::reg_enum_key_ex(key, index, name, &size);
        // A name too long for the buffer is skipped, and the walk goes on with the next index.
        if (rc == ce::ERROR_MORE_DATA) continue;
        if (rc != ce::ERROR_SUCCESS) break;
        // The name is built from the first size characters the call reports.
        names.emplace_back(name, size);
    }
    return names;
}

std::u16string text_of(const char16_t* data, ce::DWORD byte_size) {
    // An odd byte count loses its last byte: 7 bytes give 3 code units, and a text with no NUL is
    // kept whole.
    std::u16string_view text(data, byte_size / 2);
    return std::u16string(text.substr(0, text.find(u'\0')));
}

}  // namespace detail

}  // namespace engine
