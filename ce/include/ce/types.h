// Basic platform types, handle values and error codes shared by every area of the
// emulated device. Handles are 32-bit values unique for a device's lifetime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/errors.h"

namespace ce {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Every handle kind is a plain 32-bit number; 0 is "no handle".
using HANDLE = std::uint32_t;
using HWND = std::uint32_t;
using HKEY = std::uint32_t;
using HMODULE = std::uint32_t;
using HINSTANCE = HMODULE;
using Instance = HMODULE;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFFu;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

}  // namespace ce
