// One launcher item, its registry fields and the factory that makes items by kind.
#include <algorithm>
#include <array>
#include <cstring>

#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "padkit/launcher_items.h"

namespace padkit {
namespace {

bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail) {
    return text.size() >= tail.size() && ce::equal_no_case(text.substr(text.size() - tail.size()), tail);
}

// A shortcut whose target cannot be read has no icon; otherwise it shows the
// shortcut file's own.
class ShortcutItem : public LauncherItem {
public:
    using LauncherItem::LauncherItem;
    ce::HICON SmallIcon() const override { return HasTarget() ? FileIcon(true) : 0; }
    ce::HICON LargeIcon() const override { return HasTarget() ? FileIcon(false) : 0; }

private:
    bool HasTarget() const {
        std::array<char16_t, kLauncherTextUnits> target{};
        return ce::sh_get_shortcut_target(file(), target.data(), int(target.size())) != ce::FALSE;
    }
};

}  // namespace

ce::DWORD LauncherKindOf(std::u16string_view file) {
    if (EndsWithNoCase(file, u".exe")) return kLauncherExecutable;
    if (EndsWithNoCase(file, u".lnk")) return kLauncherShortcut;
    return kLauncherOtherFile;
}

std::u16string LauncherNameOf(std::u16string_view path) {
    const auto slash = path.find_last_of(u'\\');
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    // A name that starts with its only dot keeps it: cut there, nothing would be left.
    const auto dot = name.find_last_of(u'.');
    if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::u16string(name);
}

std::u16string ReadLauncherText(ce::HKEY key, const char16_t* name) {
    // Cleared first and its last unit forced to 0, so whatever was stored ends.
    std::array<char16_t, kLauncherTextUnits> buffer{};
    ce::DWORD size = kLauncherTextBytes;
    if (ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(buffer.data()), &size) !=
        ce::ERROR_SUCCESS)
        return {};
    buffer.back() = 0;
    return std::u16string(buffer.data());
}

void WriteLauncherText(ce::HKEY key, const char16_t* name, std::u16string_view text) {
    std::array<char16_t, kLauncherTextUnits> field{};
    const std::size_t units = std::min(text.size(), kLauncherTextUnits - 1);
    std::copy_n(text.begin(), units, field.begin());
    ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(field.data()), kLauncherTextBytes);
}

LauncherItem::LauncherItem(ce::DWORD kind, std::u16string_view file, std::u16string_view name)
    : kind_(kind), file_(file), name_(name) {}

ce::HICON LauncherItem::FileIcon(bool small) const {
    ce::SHFILEINFO info;
    const ce::UINT flags = ce::SHGFI_ICON | (small ? ce::SHGFI_SMALLICON : ce::SHGFI_LARGEICON);
    return ce::sh_get_file_info(file_, 0, &info, sizeof info, flags) ? info.hIcon : 0;
}

ce::HICON LauncherItem::SmallIcon() const { return FileIcon(true); }
ce::HICON LauncherItem::LargeIcon() const { return FileIcon(false); }

void LauncherItem::Save(ce::HKEY key) const {
    // The kind's four bytes go under REG_SZ, as the launcher has always read them.
    ce::BYTE kind[4];
    std::memcpy(kind, &kind_, sizeof kind);
    ce::reg_set_value_ex(key, u"type", ce::REG_SZ, kind, sizeof kind);
    WriteLauncherText(key, u"file", file_);
    WriteLauncherText(key, u"name", name_);
}

LauncherItemHandle LauncherItemFactory::Make(ce::DWORD kind, std::u16string_view file, std::u16string_view name) {
    switch (kind) {
        case kLauncherExecutable:
        case kLauncherOtherFile:
            return std::make_shared<LauncherItem>(kind, file, name);
        case kLauncherShortcut:
            return std::make_shared<ShortcutItem>(kind, file, name);
        default:
            return {};
    }
}

LauncherItemHandle LauncherItemFactory::FromPath(std::u16string_view path) const {
    return Make(LauncherKindOf(path), path, LauncherNameOf(path));
}

LauncherItemHandle LauncherItemFactory::FromKey(ce::HKEY key) const {
    ce::DWORD kind = 0, size = sizeof kind;
    // Four bytes whatever the stored type; anything else reads as no kind.
    if (ce::reg_query_value_ex(key, u"type", nullptr, reinterpret_cast<ce::BYTE*>(&kind), &size) != ce::ERROR_SUCCESS)
        kind = 0;
    return Make(kind, ReadLauncherText(key, u"file"), ReadLauncherText(key, u"name"));
}

}  // namespace padkit
