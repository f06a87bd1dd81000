// The switcher's form "Main": the task list, shown with a fresh list whenever it gains
// the activation and hidden (still alive) when it loses it or a row has been run.
#pragma once

#include "skinner/form.h"
#include "skinner/stopwatch.h"
#include "task_list.h"

namespace taskhop {

class MainForm : public skinner::Form {
public:
    MainForm(skinner::Properties& properties, const ShellIconTable& icons);

    void set_focus(bool focus) override;
    void show();
    void hide();
    bool is_shown() const { return shown_; }
    skinner::Stopwatch& stopwatch() { return stopwatch_; }

private:
    TaskList list_;
    skinner::Stopwatch stopwatch_;
    bool shown_ = true;
};

}  // namespace taskhop
