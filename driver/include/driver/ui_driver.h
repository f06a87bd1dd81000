// The user driver: what a person does to the device's screen — tap a control, type,
// tick a box, press the title-bar OK — and the screen read back as text. Tests call
// these from their host thread; the device host's commands are made of them, so a
// script and a test act alike. Each acts through the stylus and the keyboard as a
// user would and waits until the device is idle before returning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/device.h"
#include "ce/window.h"

namespace ui_driver {

// The first control (depth first, in z-order) under `top` (0: the foreground window)
// with that id; 0 when none.
ce::HWND find_control(ce::Device& device, ce::HWND top, int id);
// The first control whose class is `what` (compared without case), else the first
// whose text is `what`; a text of decimal digits is taken as an id. 0 when none.
ce::HWND find_control(ce::Device& device, ce::HWND top, std::u16string_view what);

// A tap at `at`, in the window's client coordinates (the screen's for window 0). False
// when the window is not shown or the point is off the screen.
bool tap(ce::Device& device, ce::HWND window, ce::POINT at);
// A tap in the middle of what shows of the control: its rectangle as its parents and the
// screen cut it. False when it is not shown or nothing of it is on the screen.
bool click(ce::Device& device, ce::HWND control);
// Each character as the input panel sends it, to where the keyboard goes now.
void type(ce::Device& device, std::u16string_view text);
// Taps a check box or radio button until it shows `on`. False when it does not get
// there (a radio button cannot be unchecked by a tap) or is not shown.
bool set_check(ce::Device& device, ce::HWND control, bool on);
// A tap on tab `index` of a tab control. False when it has no such tab or is not shown.
bool choose_tab(ce::Device& device, ce::HWND tabs, int index);
// Picks entry `index` of a combo box: a tap on its arrow drops the list (unless it
// shows already), the list is scrolled to the entry, which is tapped. False when there is no such entry.
bool pick(ce::Device& device, ce::HWND combo, int index);
// Taps the node at `path` (texts from the top level down, joined by "\\") of a tree
// view, its parents opened first with taps on their buttons and the node scrolled into
// view. False when there is no such node.
bool pick_node(ce::Device& device, ce::HWND tree, std::u16string_view path);
// Row `row` of a list view scrolled into view, then tapped. False when there is no
// such row or the list is not shown.
bool select_row(ce::Device& device, ce::HWND list, int row);
// Taps the check box of the list view's row `row` (an index in decimal, else the text
// of its first column) until it shows `on`. False when there is no such row or it has
// no check box.
bool set_row_check(ce::Device& device, ce::HWND list, std::u16string_view row, bool on);
// Selects what `what` names in `control`, as a user would, by the control's class: a
// tab control's tab, a list view's row (by its first column), a combo box's entry, a
// tree view's node by its path (its parents expanded first). `what` is an index in
// decimal, else an entry's text (a node's path of texts joined by "\"). False when the
// control has no such thing or takes no selection.
bool select(ce::Device& device, ce::HWND control, std::u16string_view what);
// The title-bar OK of the foreground window. False when there is none.
bool press_ok(ce::Device& device);
// Key `vk` down, then up, as a keyboard types it, the device let go idle after each.
void type_key(ce::Device& device, ce::BYTE vk);
// A soft key (the left one, or the right) held `hold_ms` device milliseconds.
void press_soft_key(ce::Device& device, bool right, ce::DWORD hold_ms = 100);
// Picks "Item" or "Parent>Child" ("-" dismisses) in the popup menu open now, or else
// in the next one to open. False when the open one has no such enabled item.
bool pick_menu(ce::Device& device, std::u16string_view path);
// The stylus down at screen pixel (x, y), held `ms` device milliseconds, then lifted.
void hold(ce::Device& device, int x, int y, ce::DWORD ms);
// The stylus down at (x1, y1), moved to (x2, y2) over `ms` device milliseconds in
// steps of 20, then lifted there.
void drag(ce::Device& device, int x1, int y1, int x2, int y2, ce::DWORD ms);
// The screen as text (ce::dump_windows).
std::vector<std::string> dump(ce::Device& device, ce::HWND top = 0);

}  // namespace ui_driver
