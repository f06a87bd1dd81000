// What the skinned programs ask of the device they run on: the platform type, the
// screen and the work area forms are placed in.
#pragma once

#include "utility/conversions.h"

namespace skinner {

using liba::Point;

// Asked once per process; the log gets "static_capability_is_smartphone=" and the
// platform's own name for itself.
bool is_smartphone();
// A Smartphone, or a Pocket PC of OS 5 or later: forms show soft buttons, not a menu bar.
bool is_menu5_platform();
// The screen's width and height in pixels.
Point screen_size();

struct WorkArea {
    Point origin;
    Point size;
};
// The screen less the title and menu bars; with `with_input_panel`, also less the input
// panel when it shows.
WorkArea get_workarea(bool with_input_panel);

}  // namespace skinner
