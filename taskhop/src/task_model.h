// The task switcher's records of the running programs' windows and what it does with
// them. Rows: 0 "Close active", one per task, then "Close all".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ce/window.h"
#include "shell_icons.h"

namespace taskhop {

struct TaskEntry {
    ce::DWORD process_id = 0;
    ce::HWND window = 0;
    ce::HWND parent = 0;  // only top-level windows are listed
    ce::HICON icon = 0;
    bool closable = true;
    std::u16string class_name, title, executable_path;
    // The icon is the file's own, made for this record: destroyed with it.
    bool owns_icon = false;
};

// Which windows a platform lists and which of them the switcher may close, by class
// names matched as the platform matches them: without case.
struct ClassSets {
    std::set<std::u16string, ClassNameLess> hidden, unclosable;
};
ClassSets class_sets(bool smartphone);

class TaskModel {
public:
    TaskModel(const ShellIconTable& icons, bool smartphone);
    ~TaskModel();
    TaskModel(const TaskModel&) = delete;
    TaskModel& operator=(const TaskModel&) = delete;

    // Lists the top-level windows again, with their icons, and writes them to the log.
    void collect_tasks();
    const std::vector<TaskEntry>& tasks() const { return tasks_; }
    int row_count() const { return int(tasks_.size()) + 2; }
    bool is_task_row(int row) const { return row >= 1 && row <= int(tasks_.size()); }
    // Whether the row draws a close icon: a task the switcher may close.
    bool has_close_icon(int row) const { return is_task_row(row) && tasks_[std::size_t(row - 1)].closable; }
    int icon_size() const { return icon_size_; }

    // Asks a closable task's window to close; nothing waits for it.
    bool close_task(int index);
    bool activate_task(int index);
    void show_today();
    // Row 0 closes the active task (the one in front when the list was taken, or the
    // owner of the window in front) and brings the next; nothing when what was in front
    // is not listed. The last row closes every task it may and shows Today; a task row
    // brings that task.
    void run_action(int row);
    // Closes the row's task and brings the one listed after it.
    void close_row(int row);

private:
    void release_icons();

    const ShellIconTable& icons_;
    const ClassSets sets_;
    int icon_size_;
    std::vector<TaskEntry> tasks_;
    int active_ = -1;  // the index of the active task, -1 for none
};

}  // namespace taskhop
