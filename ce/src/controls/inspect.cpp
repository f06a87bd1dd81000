// dump_windows: the window tree read under the device lock, then each control's own
// words and lines asked from its class (which may send it messages) without the lock.
#include "ce/inspect.h"

#include <cstdio>

#include "ce/text.h"
#include "controls/control_class.h"
#include "controls/control_support.h"

namespace ce {
namespace {

// One window's line, gathered under the lock; the class's own words and lines are added after the
// lock is released.
struct Row {
    HWND hwnd = 0;
    int depth = 0;
    std::string head;  // up to the words
    std::vector<std::string> words;
    const controls::ControlClass* cls = nullptr;
};

bool has_focus(WindowArea& a, const Window& w) {
    // The focus only counts when the thread found for the window's tid is still the window's
    // recorded thread; otherwise the window is taken as unfocused.
    Thread* t = a.find_thread(w.tid) == w.thread ? w.thread : nullptr;
    return t && a.queue(*t).focus == w.hwnd;
}

// Rows are added depth first: the window, then each child found one level deeper; a child handle
// no longer found is skipped with its subtree. The head reads handle, id, class name, quoted text
// and " left,top widthxheight".
void add(WindowArea& a, const Window& w, int depth, std::vector<Row>& rows) {
    Row r;
    r.hwnd = w.hwnd;
    r.depth = depth;
    char pos[64];
    std::snprintf(pos, sizeof pos, " %d,%d %dx%d", int(w.rect.left), int(w.rect.top), int(w.rect.right - w.rect.left),
                  int(w.rect.bottom - w.rect.top));
    r.head = hex(w.hwnd) + " " + std::to_string(w.id) + " " + to_utf8(w.cls->name) + " " + controls::quoted(w.text) +
             pos;
    if (!w.visible()) r.words.push_back("hidden");
    if (!w.enabled()) r.words.push_back("disabled");
    if (has_focus(a, w)) r.words.push_back("focus");
    // Null for windows whose class is not one of the native controls, so their rows get no inspect
    // step.
    r.cls = controls::find_control_class(w.cls->name);
    rows.push_back(std::move(r));
    for (HWND ch : w.children)
        if (const Window* c = a.find(ch)) add(a, *c, depth + 1, rows);
}

}  // namespace

HWND keyboard_target(Device& device) {
    WindowArea& a = device.area<WindowArea>();
    Lock lk(a.core.mu);
    const Window* fg = a.find(a.foreground);
    // No foreground window, or one whose thread no longer matches its tid, means no target.
    if (!fg || a.find_thread(fg->tid) != fg->thread) return 0;
    const HWND focus = a.queue_of(*fg).focus;
    // The focus window of the foreground window's queue if it still exists, else the foreground
    // window itself.
    return a.find(focus) ? focus : fg->hwnd;
}

std::vector<std::string> dump_windows(Device& device, HWND top) {
    WindowArea& a = device.area<WindowArea>();
    std::vector<Row> rows;
    {
        Lock lk(a.core.mu);
        // A zero top means the foreground window.
        const Window* t = a.find(top ? top : a.foreground);
        if (!t) return {};
        add(a, *t, 0, rows);
        // Visible top-level windows owned by the dumped window follow it at depth 0, each with its
        // own children.
        for (HWND h : a.top)
            if (const Window* o = a.find(h); o && o->owner == t->hwnd && o->visible()) add(a, *o, 0, rows);
    }
    std::vector<std::string> out;
    for (Row& r : rows) {
        controls::Inspection more;
        // Called with the lock released, since inspect sends the control messages.
        if (r.cls && r.cls->inspect) r.cls->inspect(r.hwnd, more);
        const std::string indent(std::size_t(2 * r.depth), ' ');
        std::string line = indent + r.head;
        for (const auto& w : r.words) line += " " + w;
        for (const auto& w : more.words) line += " " + w;
        out.push_back(line);
        // A class's extra lines sit two spaces deeper than the row they belong to.
        for (const auto& l : more.lines) out.push_back(indent + "  " + l);
    }
    return out;
}

}  // namespace ce
