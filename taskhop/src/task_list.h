// The skin control "ListTasks": one row per task between "Close active" and "Close
// all", each with its icon, title and close icon, run by a tap, the keys, or by itself
// three seconds after the list was shown, a key was last pressed or it last scrolled.
// Escape hides the list without running a row.
#pragma once

#include <vector>

#include "skinner/string_list.h"
#include "task_model.h"

namespace taskhop {

class MainForm;

// The skin's row counts (ascending) that stay below `max` − 1, `max` being the rows
// the screen holds, up to the first that does not; the list shows the last of them.
std::vector<std::int32_t> fitting_row_counts(const std::vector<std::int32_t>& sorted, std::int32_t max);

class TaskList : public skinner::ControlListString, public skinner::GridSelectionStrategySingleRow {
public:
    TaskList(MainForm& form, const ShellIconTable& icons);

    // Lists the tasks again and selects the first of them, the list scrolled to its top.
    void refresh();

    void load() override;
    bool on_key_down(int key) override;
    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t second) override;
    void on_timer(std::uint32_t id) override;
    skinner::Point get_preferred_size() override;
    bool set_rect(skinner::Point position, skinner::Point size) override;
    void paint_item(std::int32_t column, std::int32_t row, skinner::Canvas& canvas, skinner::Point position,
                    skinner::Point size, bool selected, bool highlighted) override;
    void on_item_choose(const ItemRecord& record) override;

    const TaskModel& model() const { return model_; }

private:
    void resize_rows();
    void run_action(int row);
    void close_row(int row);
    // Where the close icon lies across a cell of `width`.
    bool on_close_icon(int x, int width) const;

    MainForm& form_;
    TaskModel model_;
    skinner::Picture today_, close_all_, close_active_, close_icon_;
    std::int32_t width0_ = 0, width1_ = 0;
};

}  // namespace taskhop
