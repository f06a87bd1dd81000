// What the clock stands on: a snapshot of the screen taken before the clock shows,
// painted under every other control, with the form's skin background composed onto it
// once so that the picture's see-through parts show the old screen.
#pragma once

#include "skinner/control.h"

namespace timeglance {

// The screen as it is now, in a new bitmap; 0 when none could be made.
ce::HBITMAP capture_screen();

class TransparentBackground : public skinner::Control {
public:
    // Owns `snapshot` from now on.
    TransparentBackground(skinner::Form& form, ce::HBITMAP snapshot);
    ~TransparentBackground() override;

    void paint(skinner::Canvas& canvas, skinner::Point clip_position, skinner::Point clip_size) override;
    // Always the whole window, from (0, 0).
    bool set_rect(skinner::Point position, skinner::Point size) override;
    // Reads nothing from the skin.
    void load() override {}

private:
    void compose_background(ce::HDC snapshot_dc, skinner::Point screen_position);

    skinner::Form& form_;
    ce::HBITMAP snapshot_;
    skinner::Point screen_size_;
    bool first_paint_ = true;
};

}  // namespace timeglance
