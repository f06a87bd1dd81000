// Choosing inside a control as a user does: a tab, and `select`, which finds what a
// text or an index names and chooses it the way the control's class is chosen in.
#include <string>

#include "ce/commctrl.h"
#include "ce/text.h"
#include "driver/driver_support.h"
#include "testing/ui_driver.h"

namespace kltest {
namespace {

// The index `what` names among `count` texts read by `text_of`: a decimal index, else
// the first text equal to it; -1 when none.
template <class TextOf>
int index_of(std::u16string_view what, int count, TextOf text_of) {
    if (decimal(what)) {
        const int i = std::stoi(ce::to_utf8(what));
        return i < count ? i : -1;
    }
    for (int i = 0; i < count; ++i)
        if (text_of(i) == what) return i;
    return -1;
}

bool select_tab(ce::Device& device, ce::HWND tabs, std::u16string_view what) {
    int index = -1;
    {
        ce::HostScope scope(device);
        const int count = int(ce::send_message(tabs, ce::TCM_GETITEMCOUNT, 0, 0));
        index = index_of(what, count, [&](int i) {
            char16_t text[256] = {};
            ce::TCITEM item;
            item.mask = ce::TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 256;
            ce::send_message(tabs, ce::TCM_GETITEM, ce::WPARAM(i), reinterpret_cast<ce::LPARAM>(&item));
            return std::u16string(text);
        });
    }
    return index >= 0 && choose_tab(device, tabs, index);
}

struct Selector {
    const char16_t* cls;
    bool (*select)(ce::Device&, ce::HWND, std::u16string_view);
};

// One line per class that takes a selection.
const Selector kSelectors[] = {
    {ce::WC_TABCONTROL, select_tab},
};

}  // namespace

bool choose_tab(ce::Device& device, ce::HWND tabs, int index) {
    ce::RECT r;
    {
        ce::HostScope scope(device);
        if (!ce::send_message(tabs, ce::TCM_GETITEMRECT, ce::WPARAM(index), reinterpret_cast<ce::LPARAM>(&r)))
            return false;
    }
    return tap(device, tabs, ce::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool select(ce::Device& device, ce::HWND control, std::u16string_view what) {
    std::u16string cls;
    {
        ce::HostScope scope(device);
        cls = ce::get_class_name(control);
    }
    for (const Selector& s : kSelectors)
        if (ce::equal_no_case(cls, s.cls)) return s.select(device, control, what);
    return false;
}

}  // namespace kltest
