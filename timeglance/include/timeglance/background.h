// What the clock stands on: a snapshot of the screen taken before the clock shows,
// painted under every other control, with the form's skin background drawn over it (the
// form's own is emptied) so that the picture's see-through parts show the old screen.
// The two are put together once for each place the form takes.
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
    void compose(ce::HDC like, skinner::Point at);

    skinner::Form& form_;
    ce::HBITMAP snapshot_;
    // The form's skin background, taken from it at the first paint.
    skinner::Picture background_;
    bool background_taken_ = false;
    // The snapshot under the form with the background over it, for the form's place.
    ce::HBITMAP composed_ = 0;
    skinner::Point composed_at_, composed_size_;
};

}  // namespace timeglance
