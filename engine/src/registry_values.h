// Typed registry value access shared by RegistryNode and RegKey.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace engine {

namespace detail {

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

// A text of at most `limit_bytes` stored bytes through `read(buffer, &byte_size)`,
// cut at its first NUL. The buffer is not cleared first: only the bytes read are used.
template <class Read>
bool read_limited(ce::DWORD limit_bytes, std::u16string* text, Read read) {
    constexpr std::size_t kOnStack = 256;
    const std::size_t units = (std::size_t(limit_bytes) + 1) / 2;
    char16_t on_stack[kOnStack];
    std::unique_ptr<char16_t[]> on_heap;
    char16_t* buffer = on_stack;
    if (units > kOnStack) buffer = (on_heap = std::make_unique_for_overwrite<char16_t[]>(units)).get();
    ce::DWORD size = limit_bytes;
    if (!read(buffer, &size)) return false;
    *text = text_of(buffer, std::min(size, limit_bytes));
    return true;
}

}  // namespace detail

}  // namespace engine
