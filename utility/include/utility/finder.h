// Folder walks: os::Finder's visitors get each file and each sub-folder of a walk,
// and find_drives hands them the device's storage cards. What a visitor keeps is its
// own business; `results` is there for those that collect paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

class Finder {
public:
    virtual ~Finder() = default;
    // Full path of a file; false stops the walk of its folder. The base goes on.
    virtual bool visit_file(const std::u16string& path);
    // Full path of a sub-folder (or a card); false stops the folder pass. The base
    // goes on.
    virtual bool visit_folder(const std::u16string& path);

    std::vector<std::u16string> results;
};

// Gives `visitor` the files of `folder` matching `file_pattern`, then its sub-folders
// matching `folder_pattern`, each sub-folder walked (with `recursive`) before the
// next. A stop inside a sub-folder ends only that sub-folder's walk.
void walk(Finder& visitor, std::u16string_view folder, std::u16string_view file_pattern,
          std::u16string_view folder_pattern, bool recursive);

// Names of the root's storage cards (folders marked temporary), in the device's order.
std::vector<std::u16string> storage_card_names();

// Gives the folder visitor "\<card>" for every storage card but the one holding My
// Documents, logging what it finds; stops when the visitor returns false.
void find_drives(Finder& visitor);

}  // namespace os
