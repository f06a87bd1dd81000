// The clock's form "Main": the face, the twelve labels and a quarter-second timer
// that refreshes them. Any key, the loss of the activation or a change of the work area
// closes it.
#pragma once

#include <array>
#include <memory>

#include "labels.h"
#include "skinner/form.h"
#include "skinner/frame.h"
#include "skinner/stopwatch.h"
#include "watch.h"

namespace timeglance {

class MainForm : public skinner::Form {
public:
    MainForm(skinner::Properties& properties, const skinner::Stopwatch& stopwatch);
    ~MainForm() override;

    void layout() override;
    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t second) override;
    void set_focus(bool focus) override;
    bool on_key_down(int key) override;
    bool on_key_up(int key) override { return true; }
    void on_timer(std::uint32_t id) override;
    void on_paint_done() override;
    // The screen behind the clock was taken before it showed: once the screen turns or
    // the input panel moves, that picture is stale, so the clock goes. An input panel
    // change before its first tick comes of the clock itself (the panel going down as the
    // clock takes the focus from an edit): the clock is only placed again.
    void on_workarea_changed() override;

    // Fills the labels from the local time and repaints the face.
    void update_time();

private:
    void close_once();

    const skinner::Stopwatch& stopwatch_;
    std::unique_ptr<skinner::ControlWatch> watch_;
    // By kLabelNames; none where the skin form has no such control.
    std::array<std::unique_ptr<skinner::ControlFrame>, kLabelNames.size()> labels_;
    std::uint32_t timer_ = 0;
    bool closing_ = false;
    bool ticked_ = false;
    // The screen's size as the clock was made, before the screen behind it was taken.
    const skinner::Point screen_;
};

}  // namespace timeglance
