/*
 * Builds a table from window class name to a small shell icon, chosen by platform and major
 * version and loaded once from the platform's resource DLLs. Callers look icons up by class,
 * matched without case, and get their own fallback for any class the table lacks.
 */
#include "shell_icons.h"

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "skinner/platform.h"

namespace taskhop {

namespace {

constexpr char16_t kOutres[] = u"\\windows\\outres.dll";
constexpr char16_t kTapres[] = u"\\windows\\tapres.dll";
constexpr char16_t kShellres[] = u"\\windows\\shellres.dll";

}  // namespace

std::vector<ShellIcon> shell_icon_rows(bool smartphone, ce::DWORD major_version) {
    if (major_version < 2) return {};
    // A Pocket PC of any later version keeps the icons of its calendar, tasks and contacts.
    if (!smartphone)
        return {{kOutres, 10002, u"Calendar"},
                {kOutres, 10001, u"Tasks Application"},
                {kOutres, 10000, u"MSContactsUI"}};
    // A Smartphone below version 5 mixes tapres and outres rows, six in all; version 5 uses seven
    // shellres rows; later Smartphones get none, so every lookup returns its fallback.
    if (major_version < 5)
        return {{kTapres, 16324, u"MSSolitaire"}, {kTapres, 16321, u"MSContacts"},
                {kTapres, 16322, u"MSClog"},      {kTapres, 16323, u"MSScut"},
                {kOutres, 10002, u"Calendar"},    {kOutres, 10001, u"Tasks Application"}};
    if (major_version == 5)
        return {{kShellres, 8332, u"MSSolitaire"},  {kShellres, 8306, u"Calendar"},
                {kShellres, 8310, u"MSContactsUI"}, {kShellres, 8322, u"Tasks Application"},
                {kShellres, 8314, u"IExplore"},     {kShellres, 8308, u"MSClog"},
                {kShellres, 8330, u"MSScut"}};
    return {};
}

ShellIconTable::ShellIconTable() {
    ce::OSVERSIONINFO version;
    // If the version cannot be read, the table stays empty.
    if (!ce::get_version_ex(&version)) return;
    // The modules stay loaded for the program's life, as do their icons.
    for (const ShellIcon& row : shell_icon_rows(skinner::is_smartphone(), version.dwMajorVersion))
        icons_[row.class_name] = ce::HICON(
            ce::load_image(ce::load_library(row.module), row.id, ce::IMAGE_ICON, 16, 16, 0));
}

// The transparent comparator lets a string_view be found without building a u16string.
ce::HICON ShellIconTable::lookup(std::u16string_view class_name, ce::HICON fallback) const {
    const auto it = icons_.find(class_name);
    return it != icons_.end() ? it->second : fallback;
}

}  // namespace taskhop
