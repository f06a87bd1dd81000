// Execute steps of the kinds that act on windows and keys: nothing, the not-released
// message, the input panel, the Start menu, the Today screen, the arrow keys, Enter
// and the context menu.
#include "builtin_actions.h"
#include "ce/input.h"
#include "ce/system.h"
#include "ce/window.h"
#include "execute_steps.h"

namespace engine {

namespace {

// The first list view among the window's descendants, depth first; 0 for none.
ce::HWND FindListView(ce::HWND parent) {
    for (ce::HWND child = ce::get_window(parent, ce::GW_CHILD); child; child = ce::get_window(child, ce::GW_HWNDNEXT)) {
        if (ce::get_class_name(child) == u"SysListView32") return child;
        if (ce::HWND found = FindListView(child)) return found;
    }
    return 0;
}

}  // namespace

template <>
void NoneAction::Execute() {}

template <>
void ThroughAction::Execute() {
    Action::Execute();
}

template <>
void InputPanelAction::Execute() {
    ce::SIPINFO info;
    if (!ce::sh_sip_info(ce::SPI_GETSIPINFO, 0, &info, 0)) return;
    ce::sip_show_im((info.fdwFlags & ce::SIPF_ON) ? ce::SIPF_OFF : ce::SIPF_ON);
}

// A press at the top-left corner is where the taskbar opens the Start menu.
template <>
void StartMenuAction::Execute() {
    if (ce::HWND corner = ce::window_from_point(ce::POINT{0, 0}))
        ce::send_message(corner, ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, 0);
}

template <>
void TodayAction::Execute() {
    if (ce::HWND desktop = ce::find_window(u"DesktopExplorerWindow", u"Desktop")) ce::set_foreground_window(desktop);
}

template <>
void ScrollDownAction::Execute() {
    execute::PressKey(ce::VK_DOWN);
}

template <>
void ScrollUpAction::Execute() {
    execute::PressKey(ce::VK_UP);
}

template <>
void ScrollLeftAction::Execute() {
    execute::PressKey(ce::VK_LEFT);
}

template <>
void ScrollRightAction::Execute() {
    execute::PressKey(ce::VK_RIGHT);
}

template <>
void EnterAction::Execute() {
    execute::PressKey(ce::VK_RETURN);
}

// The list in front is what a context menu is wanted for: it is asked for the menu of
// its current item, as a keyboard request (position -1, -1) would.
template <>
void ContextMenuAction::Execute() {
    const ce::HWND front = ce::get_foreground_window();
    if (!front) return;
    if (ce::HWND list = FindListView(front)) ce::post_message(list, ce::WM_CONTEXTMENU, list, ce::LPARAM(-1));
}

}  // namespace engine
