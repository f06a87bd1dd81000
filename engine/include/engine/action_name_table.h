// ActionNameTable: the display name of every action kind, localized once per
// process and module from the module's language table, and the way back from a name to a kind.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/action.h"

class LanguageTable;

namespace engine {

class ActionNameTable {
public:
    // The table of the module whose code runs, localized from its language table on
    // first use.
    static const ActionNameTable& Get();

    explicit ActionNameTable(const LanguageTable& language);

    // The kind's name; a kind outside 0-22 gives kind 0's name.
    const std::u16string& NameOf(ce::DWORD kind) const;
    // The first kind whose name equals `name` exactly; 1 (an application) otherwise.
    ce::DWORD KindOf(std::u16string_view name) const;

private:
    std::array<std::u16string, kKindCount> names_;
};

}  // namespace engine
