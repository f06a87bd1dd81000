// Internal part of the dialog manager: the "Dialog" class, dialogs made from templates
// and their modal loop, and moving among a dialog's items. Over the window internals,
// guarded by the same device lock.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/window_area.h"

namespace ce {

// Registers the "Dialog" class every process shares; the device does so when it is
// assembled. Lock held.
void register_dialog_class(WindowArea& a);
LRESULT dialog_window_proc(HWND, UINT, WPARAM, LPARAM);
// The first visible, enabled child with WS_TABSTOP; 0 when none.
HWND first_tab_stop(WindowArea& a, HWND dialog);
// WM_NEXTDLGCTL: the focus to the item in wParam (lParam's low word set), else to the
// next (wParam 0) or previous tab stop, as Tab gives it. Lock not held.
void next_dialog_control(HWND dialog, WPARAM wparam, LPARAM lparam);
// The items of `item`'s group, in order: from the item with WS_GROUP at or before it
// up to the next such item (dialog_nav.cpp).
std::vector<HWND> dialog_group(WindowArea& a, HWND dialog, HWND item);
// The next (previous) usable window of `ring` after `from` having the style bits
// `needs`, wrapping around; 0 when none.
HWND next_in(WindowArea& a, const std::vector<HWND>& ring, HWND from, bool previous, DWORD needs);
HWND create_dialog_locked(Ctx& c, Lock& lk, HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                          LPARAM param, bool modal);
INT_PTR run_modal(Ctx& c, Lock& lk, HWND dialog, HWND owner);
// The platform's template bytes; nullopt when they run past `size` or name an
// unknown predefined class (dialog_template.cpp).
std::optional<DialogTemplate> read_dialog_template(const void* bytes, std::size_t size);

}  // namespace ce
