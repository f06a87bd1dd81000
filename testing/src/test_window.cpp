/*
 * Records the messages of test windows made in emulated processes. Each window's user data points
 * at a copy of the caller's MessageLog, kept in a per-process deque, and logging_proc adds every
 * message to it. Destroying the window posts WM_QUIT, which ends run_messages.
 */
#include "testing/test_window.h"

#include <deque>
#include <string>

#include "ce/process_local.h"

namespace kltest {

// Every new log starts its own record; copies made from it share that record.
MessageLog::MessageLog() : record_(std::make_shared<Record>()) {}

void MessageLog::add(const Received& r) {
    std::lock_guard lk(record_->mu);
    record_->items.push_back(r);
}

std::vector<Received> MessageLog::all() const {
    std::lock_guard lk(record_->mu);
    return record_->items;
}

std::vector<Received> MessageLog::of(ce::UINT message) const {
    std::vector<Received> out;
    // Filters a snapshot taken by all(), so messages added meanwhile are not included.
    for (const auto& r : all())
        if (r.message == message) out.push_back(r);
    return out;
}

namespace {

// The logs of a process's test windows, kept while the process runs.
const ce::ProcessLocal<std::deque<MessageLog>> kept_logs;

ce::LRESULT logging_proc(ce::HWND hwnd, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (auto* log = reinterpret_cast<MessageLog*>(ce::get_window_long(hwnd, ce::GWL_USERDATA)))
        log->add({hwnd, message, wparam, lparam});
    // Ends the loop in run_messages once the window is destroyed.
    if (message == ce::WM_DESTROY) ce::post_quit_message(0);
    return ce::def_window_proc(hwnd, message, wparam, lparam);
}

}  // namespace

ce::HWND make_test_window(MessageLog& log, ce::RECT rect, const char16_t* title, ce::UINT class_style) {
    // One class per style, registered once per process.
    std::u16string name = u"KlTestWindow" + std::u16string(1, char16_t(u'A' + (class_style & 0xF)));
    ce::WNDCLASS wc;
    wc.style = class_style;
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = name.c_str();
    ce::register_class(&wc);
    ce::HWND hwnd = ce::create_window_ex(0, name, title, ce::WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                                         rect.bottom - rect.top, 0, 0, 0, nullptr);
    // A deque keeps earlier elements in place on push_back, so pointers stored in older windows
    // stay valid. Messages sent during create_window_ex arrive before the pointer is set and are
    // not logged.
    kept_logs->push_back(log);
    ce::set_window_long(hwnd, ce::GWL_USERDATA, reinterpret_cast<ce::LONG_PTR>(&kept_logs->back()));
    ce::show_window(hwnd, ce::SW_SHOW);
    return hwnd;
}

void run_messages(bool (*until)(const ce::MSG&)) {
    ce::MSG msg;
    while (ce::get_message(&msg, 0, 0, 0) > 0) {
        ce::translate_message(&msg);
        ce::dispatch_message(&msg);
        // until sees each message after it is dispatched; get_message returns 0 on WM_QUIT or a
        // negative value on error, and either also ends the loop.
        if (until && until(msg)) return;
    }
}

}  // namespace kltest
