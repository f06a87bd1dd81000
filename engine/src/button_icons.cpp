#include "button_icons.h"

#include <string>

#include "ce/files.h"
#include "ce/shell.h"

namespace engine {

namespace detail {
namespace {

ce::HICON small_icon(std::u16string_view module, std::int32_t index) {
    const std::u16string path(module);
    ce::HICON icon = 0;
    if (!path.empty() && ce::extract_icon_ex(path, index, nullptr, &icon, 1) == 1 && icon) return icon;
    // The icon of any file of the module's type: the file need not exist.
    ce::SHFILEINFO info;
    const ce::UINT flags = ce::SHGFI_ICON | ce::SHGFI_SMALLICON | ce::SHGFI_USEFILEATTRIBUTES;
    if (ce::sh_get_file_info(path, ce::FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags)) return info.hIcon;
    return 0;
}

}  // namespace

ce::HIMAGELIST CreateButtonImageList() {
    return ce::image_list_create(kButtonIconSize, kButtonIconSize, ce::ILC_MASK | ce::ILC_COLOR, 8, 4);
}

std::int32_t PutButtonIcon(ce::HIMAGELIST list, std::int32_t slot, std::u16string_view module, std::int32_t index) {
    if (!list) return -1;
    const ce::HICON icon = small_icon(module, index);
    if (!icon) return -1;
    // The list keeps a copy of the picture.
    const int put = ce::image_list_replace_icon(list, slot, icon);
    ce::destroy_icon(icon);
    return put;
}

}  // namespace detail

}  // namespace engine
