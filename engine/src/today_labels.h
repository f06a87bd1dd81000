// The labels of the Today screen's soft keys (HKCU Software\Microsoft\Today\Keys\112
// and 113). The database only rewrites labels of keys that exist; it never
// creates them.
#pragma once

#include <string_view>

#include "ce/types.h"

namespace engine {

namespace detail {

inline constexpr ce::DWORD kLeftSoftKey = 112;
inline constexpr ce::DWORD kRightSoftKey = 113;

void SetTodayLabel(ce::DWORD code, std::u16string_view label);

}  // namespace detail

}  // namespace engine
