// The active-object scheduler and its hidden window.
#include "active.h"

#include <algorithm>
#include <exception>

#include "ce/process_local.h"
#include "utility/log.h"

namespace liba {
namespace {

// Each emulated process sees its own copy of this pointer; set_process_scheduler writes it and
// every new CActive reads it once.
const ce::ProcessLocal<CActiveScheduler*> g_scheduler;

// This is a linear scan, used to test membership of both the active list and the pending list.
bool contains(const std::list<CActive*>& list, const CActive* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

void set_process_scheduler(CActiveScheduler* scheduler) { *g_scheduler = scheduler; }
CActiveScheduler* process_scheduler() { return *g_scheduler; }

// The scheduler is fixed at construction. So set_process_scheduler must run before any active
// object is built, and a later change does not move objects that already exist.
CActive::CActive() : scheduler_(process_scheduler()) {}

CActive::~CActive() noexcept(false) {
    // While an exception is unwinding, an active object may be destroyed without a report.
    // Otherwise, destroying it while it is active ends the program.
    if (active_ && !std::uncaught_exceptions())
        os::fatal_error(u"CActive::~CActive()", u"Active object is already active");
}

void CActive::set_active() { scheduler_->set_active(*this); }
void CActive::complete() { scheduler_->notify(*this); }
void CActive::cancel() {
    // Nothing happens for an idle object, so cancel may be called whether or not a request is
    // outstanding.
    if (active_) scheduler_->cancel(*this);
}

CActiveScheduler::CActiveScheduler(ce::HINSTANCE instance) {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"CActiveSchedulerClass";
    ce::register_class(&wc);  // a second scheduler of the process finds it there
    window_ = ce::create_window_ex(0, u"CActiveSchedulerClass", u"CActiveScheduler", ce::WS_POPUP, ce::CW_USEDEFAULT,
                                   ce::CW_USEDEFAULT, ce::CW_USEDEFAULT, ce::CW_USEDEFAULT, 0, 0, instance, nullptr);
    // window_proc finds the scheduler through this pointer stored in the window.
    ce::set_window_long(window_, ce::GWL_USERDATA, reinterpret_cast<ce::LONG_PTR>(this));
}

CActiveScheduler::~CActiveScheduler() noexcept(false) {
    if (!active_.empty() && !std::uncaught_exceptions())
        os::fatal_error(u"", u"Some active objects still live while scheduler is terminating");
    ce::destroy_window(window_);
}

ce::LRESULT CActiveScheduler::window_proc(ce::HWND hwnd, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    // Completions are dispatched here, on the thread whose message loop serves the window. Every
    // message, the completion included, still goes on to def_window_proc.
    if (message == kCompletion)
        if (auto* self = reinterpret_cast<CActiveScheduler*>(ce::get_window_long(hwnd, ce::GWL_USERDATA)))
            self->process_actives(*reinterpret_cast<CActive*>(wparam));
    return ce::def_window_proc(hwnd, message, wparam, lparam);
}

void CActiveScheduler::set_active(CActive& object) {
    // Marking an object active twice is fatal. process_actives clears the mark before RunL, so
    // RunL may start a new request on the same object.
    if (object.active_) os::fatal_error(u"CActiveScheduler::set_active", u"Object is already active");
    object.active_ = true;
    active_.push_back(&object);
}

void CActiveScheduler::notify(CActive& object) {
    if (!object.active_) os::fatal_error(u"CActiveScheduler::notify()", u"Active object is not active");
    // The message is posted rather than sent, so complete may be called from any thread and RunL
    // runs later on the window's thread. The object pointer travels in wParam.
    ce::post_message(window_, kCompletion, reinterpret_cast<ce::WPARAM>(&object), 0);
}

void CActiveScheduler::process_actives(CActive& object) {
    if (!contains(active_, &object))
        os::fatal_error(u"CActiveScheduler::process_actives()", u"Active object is not in active list");
    if (!object.active_) os::fatal_error(u"CActiveScheduler::process_actives()", u"Active object is not marked active");
    // Retiring first lets RunL call set_active again without the already-active report.
    retire(object);
    object.RunL();
}

void CActiveScheduler::retire(CActive& object) {
    object.active_ = false;
    active_.remove(&object);
}

void CActiveScheduler::cancel(CActive& object) {
    // DoCancel runs first, so the request is stopped before its completion message is looked for.
    object.DoCancel();
    // An earlier cancel may have taken this object's completion off the queue into pending_.
    // Removing it there means its RunL never runs.
    if (contains(pending_, &object)) {
        pending_.remove(&object);
        retire(object);
        return;
    }
    ce::MSG msg;
    // Completion messages are taken off in posting order until this object's own message turns up.
    // Those of other objects are kept in pending_ in the same order. When the queue runs dry
    // first, the object had not been notified yet.
    while (ce::peek_message(&msg, window_, kCompletion, kCompletion, ce::PM_REMOVE)) {
        auto* other = reinterpret_cast<CActive*>(msg.wParam);
        if (other == &object) break;
        if (!other->active_)
            os::fatal_error(u"CActiveScheduler::cancel",
                            u"Object to be added to pending_actives is not marked as active");
        pending_.push_back(other);
    }
    // Whether its completion was queued or not yet posted, the object is done.
    retire(object);
    // The kept completions run now, oldest first. If a RunL here cancels another kept object, that
    // object is removed through the pending_ branch above.
    while (!pending_.empty()) {
        CActive* next = pending_.front();
        pending_.pop_front();
        process_actives(*next);
    }
}

}  // namespace liba
