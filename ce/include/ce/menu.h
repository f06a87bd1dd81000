// Popup menus: menus made in code, tracked as a topmost list a user taps, and the
// device side that answers them for scripts and tests (the device's one responder,
// shared with message boxes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/device.h"
#include "ce/window.h"

namespace ce {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};

// Menus belong to the process that made them and go when it ends.
HMENU create_popup_menu();
// Appends an item: MF_STRING with `id_or_popup` its command; MF_POPUP with
// `id_or_popup` a submenu (which the menu then owns); MF_SEPARATOR. MF_GRAYED or
// MF_DISABLED greys it, MF_CHECKED ticks it. A "\t" in the text puts what follows
// at the item's right edge.
BOOL append_menu(HMENU menu, UINT flags, UINT_PTR id_or_popup, const char16_t* text);
// Removes an item by position (MF_BYPOSITION) or by command (searching submenus);
// a submenu goes with it.
BOOL delete_menu(HMENU menu, UINT item, UINT flags);
// -1 for a handle that is no menu.
int get_menu_item_count(HMENU menu);
// The submenu at `position`; 0 when that item has none.
HMENU get_sub_menu(HMENU menu, int position);
// Destroys the menu and its submenus.
BOOL destroy_menu(HMENU menu);

// Shows the menu as a topmost list at (x, y) placed by the TPM_* alignment and kept
// on the screen, with its submenus beside it, and waits, pumping the calling thread's
// messages, until a tap on an enabled item, a tap outside, or Escape (Up, Down,
// Right, Left and Enter move and choose). With TPM_RETURNCMD the chosen command is
// returned (0 for none); otherwise WM_COMMAND goes to `owner` and the result says
// whether something was chosen. An empty menu, or a handle that is no menu, returns
// 0 at once. Traced `popup-menu "<item>|<item>…" -> "<Parent>Child>"` (- for none).
BOOL track_popup_menu_ex(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

// ---- device side (host threads, tests)
// Picks `path` ("Item" or "Parent>Child", texts compared without case and without
// their "&" marks; "-" dismisses) in the popup open now. False when none is open or
// it has no such enabled item.
bool pick_open_menu(Device& device, std::u16string_view path);
// Queues `path` for the next popup to open.
void script_menu_pick(Device& device, std::u16string path);
// Whether a popup waits for a user now.
bool menu_is_open(Device& device);

}  // namespace ce
