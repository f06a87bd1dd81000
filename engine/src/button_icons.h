// The buttons' pictures: small icons of the modules named in the event table, put
// into an image list of 16x16 pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "ce/gdi.h"

namespace engine {

namespace detail {

inline constexpr int kButtonIconSize = 16;

// An empty masked list of button pictures; 0 when it cannot be made.
ce::HIMAGELIST CreateButtonImageList();

// Puts the small icon `index` of `module` into `list`, replacing picture `slot` (or
// adding one when `slot` is -1). A module the device lacks, or one without that icon,
// gives the shell's icon for a file of its type instead. Returns the picture's index,
// -1 when nothing could be put there.
std::int32_t PutButtonIcon(ce::HIMAGELIST list, std::int32_t slot, std::u16string_view module, std::int32_t index);

}  // namespace detail

}  // namespace engine
