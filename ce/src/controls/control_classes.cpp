// The one list of native control classes, registered device-wide when the device is
// assembled.
#include "controls/control_class.h"

#include "ce/commctrl.h"
#include "ce/text.h"

namespace ce {
namespace controls {

// The list is built on the first call and kept for the device's life; find_control_class and
// register_control_classes both walk it in this order, so a control missing here is neither
// registered nor found by name.
const std::vector<const ControlClass*>& all_classes() {
    static const std::vector<const ControlClass*> classes = {
        &button_class(),     &edit_class(),     &static_class(), &combo_class(), &combo_list_class(),
        &popup_menu_class(), &menu_bar_class(), &tab_class(),    &tree_class(),  &list_view_class(),
    };
    return classes;
}

// Names match without regard to case; nullptr when no class has the name, which is how a dump row
// for any other window ends up without an inspect step.
const ControlClass* find_control_class(std::u16string_view name) {
    for (const ControlClass* c : all_classes())
        if (equal_no_case(name, c->name)) return c;
    return nullptr;
}

}  // namespace controls

void register_control_classes(WindowArea& a) {
    for (const controls::ControlClass* c : controls::all_classes()) {
        WNDCLASS wc;
        // CS_DBLCLKS makes double taps arrive as WM_LBUTTONDBLCLK, which the edit and list view
        // procedures answer.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = c->proc;
        wc.lpszClassName = c->name;
        register_system_class(a, wc, c->atom, c->make_state);
    }
}

void init_common_controls() {}

// Only a null pointer or a wrong dwSize fails; any other request succeeds with nothing done, since
// the classes are already registered when the device is assembled.
BOOL init_common_controls_ex(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // namespace ce
