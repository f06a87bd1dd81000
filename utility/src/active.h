// Active objects: work that completes elsewhere (another thread, a callback) has its
// completion handler run on the UI thread. An object is set active when it starts a
// request; whoever completes it calls notify, which posts one message to the
// scheduler's hidden window; the UI thread's message loop then runs the object's
// RunL. One scheduler per program, reached through a per-process pointer that the
// program sets (set_process_scheduler). Misuse ends the program with a fatal report.
#pragma once

#include <atomic>
#include <list>

#include "ce/window.h"

namespace liba {

class CActiveScheduler;

class CActive {
public:
    CActive();  // belongs to the process's scheduler
    // Destroying an active object is a misuse (the report ends the program), unless
    // the program is ending already.
    virtual ~CActive() noexcept(false);
    CActive(const CActive&) = delete;
    CActive& operator=(const CActive&) = delete;

    virtual void RunL() = 0;
    // Told to stop the outstanding request.
    virtual void DoCancel() = 0;

    bool is_active() const { return active_; }
    void set_active();
    // Cancels the request when the object is active; otherwise nothing.
    void cancel();
    // Completes the request: may be called from any thread.
    void complete();

private:
    friend class CActiveScheduler;
    std::atomic<bool> active_{false};
    CActiveScheduler* scheduler_;
};

class CActiveScheduler {
public:
    // The completion message: wParam is the object.
    static constexpr ce::UINT kCompletion = ce::WM_USER + 5;

    explicit CActiveScheduler(ce::HINSTANCE instance);
    // Active objects still listed are a misuse, unless the program is ending already.
    virtual ~CActiveScheduler() noexcept(false);
    CActiveScheduler(const CActiveScheduler&) = delete;
    CActiveScheduler& operator=(const CActiveScheduler&) = delete;

    void set_active(CActive& object);
    void notify(CActive& object);
    void process_actives(CActive& object);
    // Stops the object's request: its completion, if posted, is dropped; completions
    // of other objects taken off the queue on the way run now, in their order.
    void cancel(CActive& object);

    ce::HWND window() const { return window_; }

private:
    static ce::LRESULT window_proc(ce::HWND hwnd, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    // Clears the flag and takes the object off the active list.
    void retire(CActive& object);

    std::list<CActive*> active_;
    std::list<CActive*> pending_;
    ce::HWND window_ = 0;
};

// The process's scheduler, which new active objects belong to (null: none).
void set_process_scheduler(CActiveScheduler* scheduler);
CActiveScheduler* process_scheduler();

}  // namespace liba
