// Single registry values by path text: "HKEY_CURRENT_USER\Software\KORU" names the
// key, the root's full name first. Each call opens the key, does one thing and closes
// it again. Reads create a missing key, as the log switch and the programs' settings
// expect. What the values mean is the callers' business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace os {

// Root names are matched case-sensitively ("HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE",
// "HKEY_USERS", "HKEY_CURRENT_USER") and must be followed by '\' or the end. False,
// with root 0 and an empty sub-key, for any other path.
bool split_registry_path(std::u16string_view path, ce::HKEY& root, std::u16string& sub_key);

// True when the key could be opened or created, whatever the value holds. `value` is
// set only from a REG_DWORD of 4 bytes, so callers pre-set their default.
bool read_registry_dword(std::u16string_view path, std::u16string_view name, ce::DWORD& value);
bool write_registry_dword(std::u16string_view path, std::u16string_view name, ce::DWORD value);
// True with the text (up to its first 0) of a REG_SZ value; false, `text` untouched,
// for a missing value or another type.
bool read_registry_string(std::u16string_view path, std::u16string_view name, std::u16string& text);
bool write_registry_string(std::u16string_view path, std::u16string_view name, std::u16string_view text);
// True with the bytes of a REG_BINARY value (empty when it has none); false, `data`
// untouched, otherwise.
bool read_registry_binary(std::u16string_view path, std::u16string_view name, std::vector<std::uint8_t>& data);
bool write_registry_binary(std::u16string_view path, std::u16string_view name, const void* data, std::size_t size);

// Deletes the key and its subtree. A root itself is never deleted (false).
bool delete_registry_key(std::u16string_view path);
// True when deleted or when the key does not open (nothing to delete).
bool delete_registry_value(std::u16string_view path, std::u16string_view name);
// Names in the registry's order; empty when the key does not open.
std::vector<std::u16string> list_registry_keys(std::u16string_view path);
std::vector<std::u16string> list_registry_values(std::u16string_view path);

}  // namespace os
