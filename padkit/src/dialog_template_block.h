// A dialog template built in memory in the platform's byte form: the header, then one
// record per item, in a zero-filled local block the caller frees.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/kernel.h"

namespace padkit {

struct TemplateItem {
    ce::DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    ce::WORD id = 0;
    ce::WORD atom = 0;          // a predefined class (0x80 button, ...), or 0
    std::u16string class_name;  // used when `atom` is 0
    std::u16string text;
};

struct TemplateBlock {
    ce::HLOCAL block = 0;  // 0 when the memory could not be had
    std::size_t size = 0;
    const ce::DLGTEMPLATE* bytes() const { return reinterpret_cast<const ce::DLGTEMPLATE*>(block); }
};

// No menu, class, title or font: the caller sets the caption on the window.
TemplateBlock BuildTemplate(ce::DWORD style, short cx, short cy, const std::vector<TemplateItem>& items);

}  // namespace padkit
