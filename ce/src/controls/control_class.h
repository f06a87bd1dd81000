// What a native control class brings to the device: its name and atom, its window
// procedure, the state each of its windows starts with, and what it adds to a dump of
// the screen (ce/inspect.h). Each control is one file that defines its
// `ControlClass`; control_classes.cpp lists them, so a new control is that file and
// one line there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/window_area.h"

namespace ce::controls {

// What a dump says of one control beyond its window: words for its line ("checked",
// "pushed", "default", "dropped") and lines below it ("entry 0 \"x\" selected").
struct Inspection {
    std::vector<std::string> words;
    std::vector<std::string> lines;
};

struct ControlClass {
    const char16_t* name;
    ATOM atom;  // 0 for classes without one
    WNDPROC proc;
    std::unique_ptr<WindowState> (*make_state)();
    // Called from any thread (a host thread too): it may only send the control
    // messages, not touch its state.
    void (*inspect)(HWND control, Inspection& out);
};

const ControlClass& button_class();
const ControlClass& static_class();
const ControlClass& edit_class();
const ControlClass& popup_menu_class();
const ControlClass& menu_bar_class();
const ControlClass& combo_class();
const ControlClass& combo_list_class();  // the combo's drop-down
const ControlClass& tab_class();
const ControlClass& tree_class();
const ControlClass& list_view_class();

// Every native class, in atom order, then the common controls.
const std::vector<const ControlClass*>& all_classes();
const ControlClass* find_control_class(std::u16string_view name);

}  // namespace ce::controls

namespace ce {

// Registers every native control class device-wide; the device does so when it is
// assembled. Lock held.
void register_control_classes(WindowArea& a);

}  // namespace ce
