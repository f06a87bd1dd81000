// The shell's own small icons for the windows of the platform's programs, by window
// class, taken from the platform's resource DLLs once at start-up.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ce/text.h"
#include "ce/window.h"

namespace taskhop {

struct ShellIcon {
    const char16_t* module;
    int id;
    const char16_t* class_name;
};

// The table's rows for a platform and its major version.
std::vector<ShellIcon> shell_icon_rows(bool smartphone, ce::DWORD major_version);

// Orders window class names as the platform compares them: without case.
struct ClassNameLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return ce::compare_no_case(a, b) < 0; }
};

class ShellIconTable {
public:
    // The rows of this device: its platform and version. An icon that does not load is
    // kept as none.
    ShellIconTable();
    ShellIconTable(const ShellIconTable&) = delete;
    ShellIconTable& operator=(const ShellIconTable&) = delete;

    // The class's icon, its name matched without case; `fallback` for a class not in
    // the table.
    ce::HICON lookup(std::u16string_view class_name, ce::HICON fallback) const;
    bool contains(std::u16string_view class_name) const { return icons_.contains(class_name); }

private:
    std::map<std::u16string, ce::HICON, ClassNameLess> icons_;
};

}  // namespace taskhop
