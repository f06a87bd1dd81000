#include "task_model.h"

#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "utility/log.h"

namespace taskhop {
namespace {

constexpr ce::DWORD kAllAccess = 0x1F0FFF;
constexpr char16_t kDesktopClass[] = u"DesktopExplorerWindow";

liba::WideStream& log() { return os::Log::instance(); }

struct Enumeration {
    const ClassSets* sets;
    std::vector<TaskEntry>* tasks;
    ce::DWORD own_process;
    ce::HWND front = 0;  // the window of another program in front, listed or not
};

ce::BOOL visit(ce::HWND window, ce::LPARAM param) {
    auto& e = *reinterpret_cast<Enumeration*>(param);
    TaskEntry task;
    task.window = window;
    if (ce::get_window_thread_process_id(window, &task.process_id) == 0) return ce::TRUE;
    if (!ce::is_window_visible(window)) return ce::TRUE;
    // The window in front is the one the platform activates when the list hides: the
    // first enabled one that may be activated (bars may not), owned ones included (a
    // program's message box, in front of the window it disabled).
    if (!e.front && task.process_id != e.own_process && ce::is_window_enabled(window) &&
        !(ce::get_window_long(window, ce::GWL_EXSTYLE) & ce::WS_EX_NOACTIVATE))
        e.front = window;
    if (ce::get_parent(window) != 0) return ce::TRUE;
    char16_t title[256] = {};
    if (ce::get_window_text(window, title, 256) <= 0 || title[0] == 0) return ce::TRUE;
    char16_t class_name[255] = {};
    ce::get_class_name(window, class_name, 255);
    if (e.sets->hidden.contains(std::u16string_view(class_name))) return ce::TRUE;
    task.title = title;
    task.class_name = class_name;
    task.closable = !e.sets->unclosable.contains(task.class_name);
    e.tasks->push_back(std::move(task));
    return ce::TRUE;
}

// A process handle, or none when the process cannot be opened.
ce::HANDLE open(ce::DWORD access, ce::DWORD process_id) {
    const ce::HANDLE process = ce::open_process(access, ce::FALSE, process_id);
    return process == ce::INVALID_HANDLE_VALUE ? 0 : process;
}

}  // namespace

ClassSets class_sets(bool smartphone) {
    if (smartphone) return {{u"static", u"SkinnerClass_taskhop", u"Tray", u"Dialog", u"MSStart", u"ActiveSync"}, {}};
    return {{u"SkinnerClass_taskhop", u"Explore", u"MS_SIPBUTTON", u"Dialog", u"MSClog", u"BOOKWIN"},
            {kDesktopClass, u"ActiveSync"}};
}

TaskModel::TaskModel(const ShellIconTable& icons, bool smartphone)
    : icons_(icons), sets_(class_sets(smartphone)), icon_size_(ce::get_system_metrics(ce::SM_CYICON)) {
    log() << u"SM_CYICON='" << icon_size_ << u"'\n";
}

TaskModel::~TaskModel() { release_icons(); }

void TaskModel::release_icons() {
    for (TaskEntry& task : tasks_)
        if (task.owns_icon && task.icon) ce::destroy_icon(task.icon);
}

void TaskModel::collect_tasks() {
    std::vector<TaskEntry> tasks;
    Enumeration e{&sets_, &tasks, ce::get_current_process_id()};
    ce::enum_windows(&visit, reinterpret_cast<ce::LPARAM>(&e));
    // The active task: the window in front, or the listed window that owns it (a
    // program's message box); none when what is in front is not listed.
    active_ = -1;
    for (ce::HWND window = e.front; window && active_ < 0; window = ce::get_window(window, ce::GW_OWNER))
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i].window == window) active_ = int(i);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        TaskEntry& task = tasks[i];
        log() << u"icon = " << int(i) << u"\n";
        // A process that cannot be opened has no path, so it shows the table's icon or
        // none, never the icon of a file it does not run.
        if (const ce::HANDLE process = open(0, task.process_id)) {
            char16_t path[260] = {};
            ce::get_module_file_name(ce::HMODULE(process), path, 260);
            task.executable_path = path;
            ce::close_handle(process);
        }
        ce::HICON own = 0;
        if (!task.executable_path.empty()) {
            ce::SHFILEINFO info{};
            ce::sh_get_file_info(task.executable_path, 0, &info, sizeof(info),
                                 ce::SHGFI_ICON | ce::SHGFI_SMALLICON | ce::SHGFI_SYSICONINDEX);
            own = info.hIcon;
        }
        task.icon = icons_.lookup(task.class_name, own);
        task.owns_icon = own != 0 && task.icon == own;
        if (own && !task.owns_icon) ce::destroy_icon(own);
    }
    log() << u"*********\n";
    for (const TaskEntry& task : tasks)
        log() << u"window_title = '" << task.title << u"' class_name = '" << task.class_name << u"' path ='"
              << task.executable_path << u"' icon ='" << long(task.icon) << u"' hwnd ='" << long(task.window)
              << u"' hwnd_parent ='" << long(task.parent) << u"'\n\n";
    log() << u"*********\n";
    release_icons();
    tasks_ = std::move(tasks);
}

bool TaskModel::close_task(int index) {
    if (index < 0 || index >= int(tasks_.size()) || !tasks_[std::size_t(index)].closable) return false;
    const TaskEntry& task = tasks_[std::size_t(index)];
    const ce::HANDLE process = open(kAllAccess, task.process_id);
    if (!process) return false;
    ce::post_message(task.window, ce::WM_CLOSE, 0, 0);
    ce::close_handle(process);
    return true;
}

bool TaskModel::activate_task(int index) {
    if (index < 0 || index >= int(tasks_.size())) return false;
    const ce::HWND window = tasks_[std::size_t(index)].window;
    ce::set_foreground_window(window);
    ce::set_active_window(window);
    return true;
}

void TaskModel::show_today() { ce::set_foreground_window(ce::find_window(kDesktopClass, u"Desktop")); }

void TaskModel::run_action(int row) {
    if (row == 0) {
        if (active_ >= 0 && close_task(active_)) activate_task(active_ == 0 ? 1 : 0);
    } else if (row == row_count() - 1) {
        for (int i = 0; i < int(tasks_.size()); ++i) close_task(i);
        show_today();
    } else {
        activate_task(row - 1);
    }
}

void TaskModel::close_row(int row) {
    if (is_task_row(row) && close_task(row - 1)) activate_task(row);
}

}  // namespace taskhop
