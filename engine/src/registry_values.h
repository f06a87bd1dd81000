// Typed registry value access shared by RegistryNode and RegKey.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace engine_detail {

// Longest subkey name the engine reads, in characters.
inline constexpr ce::DWORD kMaxSubkeyName = 260;

bool read_dword(ce::HKEY key, const char16_t* name, ce::DWORD* value);
// At most `limit_bytes` stored bytes; the text stops at its first NUL.
bool read_string(ce::HKEY key, const char16_t* name, std::u16string* text, ce::DWORD limit_bytes);
bool write_dword(ce::HKEY key, const char16_t* name, ce::DWORD value);
// REG_SZ with its terminator.
bool write_string(ce::HKEY key, const char16_t* name, std::u16string_view text);
// The names of every subkey, in enumeration order; names longer than
// kMaxSubkeyName characters are skipped.
std::vector<std::u16string> subkey_names(ce::HKEY key);
// Cuts raw string bytes at the first NUL.
std::u16string text_of(const char16_t* data, ce::DWORD byte_size);

}  // namespace engine_detail
