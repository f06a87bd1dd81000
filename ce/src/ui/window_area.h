// Internal state of windows and messages: the device-wide window table, z-order,
// classes, per-thread message queues and timers, and the helpers every file of the
// area shares. Everything here is guarded by the device lock (DeviceCore::mu).
//
// Other parts of ce (dialogs, input, display, shell) reach this state through
// device.area<WindowArea>(), made when the device is assembled, and work on it with the
// lock held.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ce/dialog.h"
#include "ce/window.h"
#include "kernel/core.h"

namespace ce {

// What a window keeps for itself beyond the window record: a dialog's data, a
// control's state. Owned by the window and destroyed with it however it goes
// (destroy_window, its parent's destroy, its process's end, the device's shutdown),
// under the device lock: a state's destructor frees memory only and calls nothing.
struct WindowState {
    virtual ~WindowState() = default;
};

struct WindowClass {
    std::u16string name;
    WNDCLASS wc;  // string pointers cleared; the names are kept here
    std::u16string menu_name;
    DWORD owner_pid = 0;  // 0: a system class, usable by every process
    ATOM atom = 0;
    // The state each new window of the class starts with (system control classes).
    std::unique_ptr<WindowState> (*make_state)() = nullptr;
};

struct DialogData : WindowState {
    DLGPROC proc = nullptr;
    LONG_PTR msg_result = 0;
    LONG_PTR user = 0;
    bool modal = false;
    bool initializing = false;  // inside WM_INITDIALOG
    bool hid_itself = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND saved_focus = 0;          // the item that gets the focus when the dialog activates
    WORD def_id = 0;               // DM_SETDEFID; 0: IDOK
    std::vector<HWND> shown_with;  // owned windows made in WM_INITDIALOG, shown with it
};

struct Window {
    HWND hwnd = 0;
    Thread* thread = nullptr;
    DWORD tid = 0;
    DWORD pid = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = 0;             // set for child windows only: top-level ones have none
    HWND owner = 0;              // top-level windows only
    std::vector<HWND> children;  // z-order, top first
    std::u16string text;
    RECT rect;  // parent's client coordinates for children, screen for top-level
    LONG_PTR user_data = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = 0;
    HMODULE module = 0;  // whose code made it: its procedure runs as that module's
    std::map<int, LONG_PTR> extra;
    LONG_PTR font = 0;
    bool destroying = false;
    std::unique_ptr<WindowState> state;
    // Keys this window takes before the focus does, while its owner is in front (a
    // menu bar's soft keys).
    std::vector<BYTE> taken_keys;
    // A menu bar hidden because its owner was: it shows again when the owner does.
    bool hidden_with_owner = false;

    // The dialog's data; nullptr for other windows.
    DialogData* dialog() const { return dynamic_cast<DialogData*>(state.get()); }

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool is_child() const { return parent != 0; }
};

// A message sent to another thread, waiting in the receiver's queue.
struct SentMessage : WaitList {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool notify = false;  // nobody waits for the result
    bool started = false;
    bool done = false;
    bool abandoned = false;  // the sender gave up; drop it unhandled
    LRESULT result = 0;
    // Marshalled data: the receiver works on these copies, never the sender's memory.
    std::vector<std::byte> data;
    COPYDATASTRUCT copy;
    std::u16string text;
};

struct Timer {
    HWND hwnd = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;
};

// Classes a process registered (process_state<ProcessClasses>), by lower-case name.
struct ProcessClasses {
    std::map<std::u16string, std::shared_ptr<WindowClass>> classes;
};

// Per-thread queue (thread_state<ThreadQueue>).
struct ThreadQueue : WaitList {
    bool dead = false;  // the thread is ending: nothing more is queued to it
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;  // WM_QUIT is queued here too, in order
    std::vector<Timer> timers;
    DWORD new_bits = 0;  // QS_* kinds queued since the last get/peek
    HWND active = 0;
    HWND focus = 0;
    int handling = 0;  // depth of sent messages from other threads being handled
    MSG last;          // the last message retrieved (get_message_pos/time)
};

class WindowArea : public DeviceArea {
public:
    explicit WindowArea(Device& device);
    void on_thread_end(Thread& t) override;
    void on_process_end(Process& p) override;

    Device& device;
    DeviceCore& core;

    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> top;  // top-level windows, z-order, top first (topmost band first)
    std::map<std::u16string, std::shared_ptr<WindowClass>> system_classes;  // by lower-case name
    // Window handles have a numbering of their own, apart from kernel objects, so
    // registry or file work never moves them; they end in 2 where kernel handles are
    // multiples of 4, so the two never meet.
    HWND next_hwnd = 0x1002;
    HWND new_hwnd() { return std::exchange(next_hwnd, next_hwnd + 4); }
    HWND desktop = 0;
    HWND foreground = 0;
    HWND capture = 0;
    HWND previous_focus = 0;  // the focus lost by the last deactivated thread
    std::map<std::u16string, UINT> registered_messages;
    UINT next_registered_message = 0xC000;
    UINT_PTR next_thread_timer = 0x7F00;
    ATOM next_atom = 0xC000;
    std::condition_variable host_cv;  // host threads waiting for a sent message's reply

    // Stamped on queued messages. The input area keeps it current.
    POINT cursor;
    // Whether a virtual key is down (translate_message asks about shift and control).
    // Set by the input area; called with the device lock held.
    std::function<bool(int vk)> key_is_down;

    // Told of each window as it goes, lock held (the responder forgets what it waited for).
    std::function<void(HWND)> window_gone;

    // The taskbar (shell_bars.cpp), told of what changes in what it shows.
    HWND taskbar = 0;
    UINT taskbar_message = 0;

    // ---- lock held
    Window* find(HWND h) const;
    // find(), setting ERROR_INVALID_WINDOW_HANDLE when there is no such window.
    Window* find_or_fail(HWND h) const;
    ThreadQueue& queue(Thread& t) { return thread_state<ThreadQueue>(t); }
    ThreadQueue& queue_of(const Window& w) { return queue(*w.thread); }
    Window* top_level_of(Window* w) const;  // the window itself for a top-level one
    bool is_descendant(HWND ancestor, HWND h) const;
    // Screen rectangle of a window (children are offset by their parents).
    RECT screen_rect(const Window& w) const;
    RECT screen() const;
    // The process's class of that name, else the system class; nullptr when neither.
    std::shared_ptr<WindowClass> find_class(Process* p, std::u16string_view name) const;
    Thread* find_thread(DWORD tid) const;
    void wake() {
        core.changed();
        host_cv.notify_all();
    }
    // After a change of `what` alone (a queue, a sent message's reply).
    void wake(WaitList& what) {
        core.changed(what);
        host_cv.notify_all();
    }
    // The same when the change ends every wait that names `what`: a message sent to a
    // thread (each wait on its queue handles what is sent to it) or a sent message's reply.
    void wake_waiters(WaitList& what) {
        core.changed(what, true);
        host_cv.notify_all();
    }
};

using Lock = std::unique_lock<std::mutex>;

// The caller: its device and, on an emulated thread, the thread.
struct Ctx {
    WindowArea& area;
    DeviceCore& core;
    Thread* thread;  // nullptr on a host thread
    DWORD pid() const { return thread ? thread->process->pid : 0; }
};
// The calling thread's context; nullopt outside any device.
std::optional<Ctx> current_ctx();
// Same, but fails (ERROR_INVALID_PARAMETER... nullopt) on host threads.
std::optional<Ctx> thread_ctx();

void fail(DWORD error);  // set_last_error

// ---- messages (message_send.cpp, message_queue.cpp)
// Calls the window's procedure on the calling thread (lock held; released around
// the call). 0 when the window is gone.
LRESULT invoke(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Sends on the caller's behalf: direct call on the owning thread, otherwise queued
// and waited for. deadline: kNoDeadline or device ms. False on failure/timeout.
bool send_locked(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::uint64_t deadline,
                 LRESULT* result);
// Direct call on the owning thread, otherwise queued without waiting.
void deliver(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
bool post_locked(Ctx& c, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Handles one sent message waiting for the calling thread, if any.
bool handle_one_sent(Ctx& c, Lock& lk);
// Replies 0 to every sent message waiting in q (the thread is ending).
void drop_sent(WindowArea& a, ThreadQueue& q);
// Retrieves a matching message (sent ones must have been handled). Lock held.
bool take_message(Ctx& c, ThreadQueue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove);
bool has_message(Ctx& c, ThreadQueue& q, HWND filter, UINT min, UINT max);
// The earliest due time of the timers a get_message with these filters would take.
std::uint64_t next_timer_due(Ctx& c, ThreadQueue& q, HWND filter, UINT min, UINT max);

// ---- windows (window_create.cpp, window_destroy.cpp)
HWND create_locked(Ctx& c, Lock& lk, DWORD ex_style, std::shared_ptr<WindowClass> cls, std::u16string_view title,
                   DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, void* param,
                   std::unique_ptr<WindowState> state);
// Destroys the window and what it owns. messages=false: silently (a dying process).
void destroy_locked(Ctx& c, Lock& lk, HWND hwnd, bool messages);

// ---- activation (activation.cpp, visibility.cpp)
void activate(Ctx& c, Lock& lk, HWND hwnd, WORD how);
// Activation passes from `leaving` to its owner or the next candidate in z-order.
void activate_next(Ctx& c, Lock& lk, HWND leaving);
bool can_activate(WindowArea& a, const Window& w);
HWND set_focus_locked(Ctx& c, Lock& lk, HWND hwnd);
BOOL show_locked(Ctx& c, Lock& lk, HWND hwnd, int command);
// When `dialog` is inside its WM_INITDIALOG, `window` is shown (without activation)
// once the dialog is; false otherwise. Lock not held.
bool show_with_dialog(HWND dialog, HWND window);
void raise(WindowArea& a, HWND hwnd);
// Sends a top-level window to the bottom with the windows it owns just above it.
void lower(WindowArea& a, HWND hwnd);
// Moves the window in its sibling list (HWND_TOP, HWND_BOTTOM, or below `after`).
void restack(WindowArea& a, Window& w, HWND after);

// ---- the taskbar (shell_bars.cpp), lock held
// Posts the taskbar's message when `about` is the foreground window (0: always).
void tell_taskbar(Ctx& c, HWND about);

// ---- classes (classes.cpp)
// Registers a class every process can use (dialogs, native controls), with its
// atom (0: none) and the state its windows start with. Lock held. False when a
// system class of that name exists.
bool register_system_class(WindowArea& a, const WNDCLASS& wc, ATOM atom = 0,
                           std::unique_ptr<WindowState> (*make_state)() = nullptr);

// ---- window state (window_props.cpp), for the procedures of system classes
// The window's state object; nullptr when the window is gone. Takes the device lock
// briefly: the pointer stays good until the window is destroyed, and only the
// window's own thread may use it.
WindowState* window_state(HWND hwnd);
template <class T>
T* state_of(HWND hwnd) {
    return dynamic_cast<T*>(window_state(hwnd));
}
// Copies `text` with a terminating 0 into buffer (max units); the units copied.
int copy_text(std::u16string_view text, char16_t* buffer, int max);

// Hex text of a handle or number for the trace: 0x1a2b.
std::string hex(std::uint64_t v);

}  // namespace ce
