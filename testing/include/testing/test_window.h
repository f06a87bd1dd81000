// Windows for tests: a top-level window that records every message it receives, made
// inside an emulated process, and a message loop to run it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ce/window.h"

namespace kltest {

struct Received {
    ce::HWND hwnd;
    ce::UINT message;
    ce::WPARAM wparam;
    ce::LPARAM lparam;
};

// Messages received by test windows; safe to read from the test's own thread. Copies
// share one record, and each process with a window on it keeps a copy until it ends,
// so windows that outlive the test's own copy (a device shut down after the test
// body) still have it.
class MessageLog {
public:
    MessageLog();
    void add(const Received& r);
    std::vector<Received> all() const;
    // The messages of one kind, in order.
    std::vector<Received> of(ce::UINT message) const;

private:
    struct Record {
        std::mutex mu;
        std::vector<Received> items;
    };
    std::shared_ptr<Record> record_;
};

// A visible top-level window at `rect` (screen pixels) whose messages go to `log`, then to
// def_window_proc. `class_style` is the window class's style (CS_DBLCLKS for double clicks).
// Call from an emulated thread.
ce::HWND make_test_window(MessageLog& log, ce::RECT rect, const char16_t* title = u"Test", ce::UINT class_style = 0);
// Runs the calling thread's message loop until WM_QUIT or until `until` says so after a message.
void run_messages(bool (*until)(const ce::MSG&) = nullptr);

}  // namespace kltest
