// Window classes: registered per process (names compare without case), plus the
// system classes every process shares (dialogs here, native controls elsewhere).
#include <algorithm>
#include <cstring>

#include "ce/text.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// Builds the shared class record from the caller's WNDCLASS. Both name strings are copied into
// strings the record owns, and the pointer fields of the stored copy are cleared so no caller
// memory is kept; get_class_info points them back at the owned copies. A negative cbWndExtra is
// stored as 0.
std::shared_ptr<WindowClass> make_class(const WNDCLASS& wc, DWORD pid) {
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    if (wc.lpszMenuName) cls->menu_name = wc.lpszMenuName;
    cls->wc = wc;
    cls->wc.lpszClassName = nullptr;
    cls->wc.lpszMenuName = nullptr;
    cls->wc.cbWndExtra = std::max(wc.cbWndExtra, 0);
    cls->owner_pid = pid;
    return cls;
}

// A class needs a non-null, non-empty name and a window procedure. register_class reports
// ERROR_INVALID_PARAMETER when one is missing, while register_system_class just returns false.
bool valid(const WNDCLASS* wc) { return wc && wc->lpszClassName && wc->lpszClassName[0] && wc->lpfnWndProc; }

}  // namespace

// Copies at most max - 1 units, always terminates, and returns the count without the terminator.
// For example, "Button" with max 4 gives "But" and returns 3. A null buffer, or a max of 0 or
// less, writes nothing and returns 0.
int copy_text(std::u16string_view text, char16_t* buffer, int max) {
    if (!buffer || max <= 0) return 0;
    int n = std::min<int>(int(text.size()), max - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = u'\0';
    return n;
}

// System classes are keyed by lower-cased name and recorded with owner pid 0. A name already
// present is refused rather than replaced.
bool register_system_class(WindowArea& a, const WNDCLASS& wc, ATOM atom, std::unique_ptr<WindowState> (*make_state)()) {
    if (!valid(&wc)) return false;
    auto key = to_lower(wc.lpszClassName);
    if (a.system_classes.count(key)) return false;
    auto cls = make_class(wc, 0);
    cls->atom = atom;
    cls->make_state = make_state;
    a.system_classes.emplace(std::move(key), std::move(cls));
    return true;
}

ATOM register_class(const WNDCLASS* wc) {
    auto c = thread_ctx();
    if (!c) return 0;
    if (!valid(wc)) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(c->core.mu);
    auto& classes = process_state<ProcessClasses>(*c->thread->process).classes;
    auto key = to_lower(wc->lpszClassName);
    // The duplicate check looks only at this process's own classes, not at the system classes.
    if (classes.count(key)) {
        fail(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    classes.emplace(std::move(key), make_class(*wc, c->pid()));
    // One counter in the window area serves every process. When it wraps to 0 it restarts at
    // 0xC000, so 0 is never handed out after a wrap.
    ATOM atom = c->area.next_atom++;
    if (c->area.next_atom == 0) c->area.next_atom = 0xC000;
    return atom;
}

BOOL unregister_class(const char16_t* class_name, HINSTANCE) {
    auto c = thread_ctx();
    if (!c) return FALSE;
    if (!class_name) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lk(c->core.mu);
    auto& classes = process_state<ProcessClasses>(*c->thread->process).classes;
    auto it = classes.find(to_lower(class_name));
    if (it == classes.end()) {
        fail(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows of every process in the area are checked. The shared pointers are compared, so only
    // windows built from this very record block the removal.
    for (auto& [h, w] : c->area.windows)
        if (w->cls == it->second) {
            fail(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    classes.erase(it);
    return TRUE;
}

BOOL get_class_info(HINSTANCE, const char16_t* class_name, WNDCLASS* wc) {
    auto c = current_ctx();
    if (!c || !class_name || !wc) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lk(c->core.mu);
    // A caller with no thread looks the name up with a null process.
    auto cls = c->area.find_class(c->thread ? c->thread->process : nullptr, class_name);
    if (!cls) {
        fail(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = cls->wc;
    // The returned strings point into the stored record, not into a copy made for the caller.
    wc->lpszClassName = cls->name.c_str();
    wc->lpszMenuName = cls->menu_name.empty() ? nullptr : cls->menu_name.c_str();
    return TRUE;
}

int get_class_name(HWND hwnd, char16_t* buffer, int max) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return 0;
    return copy_text(w->cls->name, buffer, max);
}

std::u16string get_class_name(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return {};
    Lock lk(c->core.mu);
    // Unlike the overload above, an unknown handle gives an empty string and sets no error.
    Window* w = c->area.find(hwnd);
    return w ? w->cls->name : std::u16string();
}

}  // namespace ce
