/*
 * Lets several objects hook one window's messages. The first attach to a window swaps its window
 * procedure for a shared one and stores the previous procedure in a process-wide map, alongside
 * the window's hooks. The shared procedure offers each message to every hook, newest first. If any
 * hook marks the message handled, that answer is returned; otherwise the message goes to the
 * stored procedure. When the last hook detaches, the stored procedure is put back and the window's
 * record removed.
 */
#include "skinner/control_subclass.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ce/process_local.h"

namespace skinner {
namespace {

struct HookRecord {
    ce::WNDPROC previous = nullptr;
    std::vector<ControlSubclass*> hooks;  // in attach order
};
using HookMap = std::map<ce::HWND, HookRecord>;
constexpr ce::ProcessLocal<HookMap> kHooks;

ce::LRESULT shared_window_proc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    HookMap& map = kHooks.get();
    auto found = map.find(window);
    // A window without a record answers 0.
    if (found == map.end()) return 0;
    const ce::WNDPROC previous = found->second.previous;
    // A hook may detach itself or others while it handles the message: the walk goes
    // over a copy and passes by those no longer attached.
    const std::vector<ControlSubclass*> snapshot = found->second.hooks;
    auto attached = [&](ControlSubclass* hook) {
        const auto record = map.find(window);
        return record != map.end() &&
               std::find(record->second.hooks.begin(), record->second.hooks.end(), hook) != record->second.hooks.end();
    };
    bool handled = false;
    ce::LRESULT result = 0;
    // Every hook that is still attached sees the message, even after another hook has handled it.
    for (auto hook = snapshot.rbegin(); hook != snapshot.rend(); ++hook) {
        if (!attached(*hook)) continue;
        bool not_handled = true;
        const ce::LRESULT answer = (*hook)->window_proc(message, wparam, lparam, not_handled);
        if (!not_handled) {
            handled = true;
            result = answer;  // the earliest attached handler's answer is the last kept
        }
    }
    // On destruction every remaining hook detaches, which restores the stored procedure and drops
    // the record.
    if (message == ce::WM_DESTROY) {
        for (auto hook = snapshot.rbegin(); hook != snapshot.rend(); ++hook)
            if (attached(*hook)) (*hook)->detach();
    }
    if (handled) return result;
    return previous ? ce::call_window_proc(previous, window, message, wparam, lparam) : 0;
}

}  // namespace

ControlSubclass::~ControlSubclass() { detach(); }

void ControlSubclass::attach(ce::HWND window) {
    // A hook serves one window at a time, so attaching elsewhere first leaves the old one.
    detach();
    window_ = window;
    HookRecord& record = kHooks.get()[window];
    // The previous procedure is saved only on the first attach, so later hooks do not store the
    // shared procedure as their predecessor.
    if (!record.previous) {
        record.previous = reinterpret_cast<ce::WNDPROC>(ce::get_window_long(window, ce::GWL_WNDPROC));
        ce::set_window_long(window, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(&shared_window_proc));
    }
    record.hooks.push_back(this);
}

int ControlSubclass::detach() {
    // Detaching when not attached does nothing, and the result is 0 in every case.
    if (!window_) return 0;
    HookMap& map = kHooks.get();
    const auto found = map.find(window_);
    if (found != map.end()) {
        auto& hooks = found->second.hooks;
        hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
        if (hooks.empty()) {
            ce::set_window_long(window_, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(found->second.previous));
            map.erase(found);
        }
    }
    window_ = 0;
    return 0;
}

// The default leaves not_handled untouched, so the message passes on.
ce::LRESULT ControlSubclass::window_proc(ce::UINT, ce::WPARAM, ce::LPARAM, bool&) { return 0; }

}  // namespace skinner
