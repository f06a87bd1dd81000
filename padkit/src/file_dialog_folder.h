// What the file dialog shows of one folder: its entries for a pattern text, and the
// paths it works with.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ce/gdi.h"

namespace padkit {

struct FolderEntry {
    std::u16string name;
    std::u16string size;  // empty for a folder
    std::u16string date;  // creation date, short form
    bool folder = false;
    int image = -1;  // in the list's image list, once asked for
};

// The folder with a "\" at its end.
std::u16string WithSeparator(std::u16string_view folder);
// The matches of each ";"-separated pattern (at most 20) in `folder`, folders and
// files alike, in the order found.
std::vector<FolderEntry> ListFolder(std::u16string_view folder, std::u16string_view patterns);
// Folders before files, then by name in the locale's order: negative, zero, positive.
int CompareEntries(const FolderEntry& a, const FolderEntry& b);
// The subfolders of `folder`, sorted by name.
std::vector<std::u16string> SubFolders(std::u16string_view folder);
// The shell's small icon of `path` in `images`, added once per shell icon (`known`
// maps the shell's icon index to ours); -1 when the shell has none.
int ShellIcon(const std::u16string& path, ce::HIMAGELIST images, std::map<int, int>& known);

}  // namespace padkit
