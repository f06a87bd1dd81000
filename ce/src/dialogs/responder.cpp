// The device's one responder for what waits for a user (message boxes and popup
// menus): answers scripted ahead, for the next one to open or for every one of a
// caption, answers to what is open now, and one trace line per answer.
// Callable from host threads; an answer reaches the waiting window as WM_COMMAND, so
// its own thread ends it.
#include <algorithm>

#include "ce/menu.h"
#include "ce/text.h"
#include "dialogs/responder.h"

namespace ce {
namespace {

// Each message box id paired with the word scripts use for it; the lookups below scan it both
// ways, and the first match wins.
constexpr std::pair<int, const char*> kWords[] = {
    {IDOK, "OK"},   {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"},
    {IDYES, "Yes"}, {IDNO, "No"},         {IDCLOSE, "Close"}, {IDHELP, "Help"},
};

// The id of the choice `word` names; nullopt when none.
std::optional<int> choice(const Waiting& w, std::u16string_view word) {
    // Words compare case-insensitively, so "ok" picks the same choice as "OK"; if two choices
    // share a word, the earlier id wins.
    for (const auto& [id, text] : w.choices)
        if (equal_no_case(text, word)) return id;
    return std::nullopt;
}

// The entry is marked answered before the post, so the other answer functions skip it even if
// posting fails. The box's own thread receives the WM_COMMAND and closes it.
bool answer(Responder& r, Waiting& w, int id) {
    Ctx c{r.windows, r.windows.core, nullptr};
    w.answered = true;
    return post_locked(c, w.hwnd, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

}  // namespace

// Registered under the device lock, so the hook is in place before any window can go and leave a
// dangling entry.
Responder::Responder(Device& device) : windows(device.area<WindowArea>()) {
    std::lock_guard lk(windows.core.mu);
    windows.window_gone = [this](HWND hwnd) {
        std::erase_if(waiting, [&](const Waiting& w) { return w.hwnd == hwnd; });
    };
}

void Responder::on_process_end(Process& p) {
    std::lock_guard lk(windows.core.mu);
    std::erase_if(waiting, [&](const Waiting& w) { return w.pid == p.pid; });
}

// A caption answer is kept for every later box with that caption. A queued answer is popped even
// when it names none of the choices. For example, a queued "Retry" reaching an OK/Cancel box is
// spent, and the box stays open for answer_open.
std::optional<int> open_waiting(WindowArea& a, Waiting w) {
    Responder& r = a.device.area<Responder>();
    std::optional<int> due;
    if (auto it = r.caption_answers.find(w.caption); it != r.caption_answers.end()) {
        due = choice(w, it->second);
    } else if (!r.next_answers.empty()) {
        due = choice(w, r.next_answers.front());
        r.next_answers.pop_front();
    }
    w.answered = due.has_value();
    r.waiting.push_back(std::move(w));
    return due;
}

// The word stays empty when no choice has this id. Quotes are added only for a nonzero id, so a
// popup closed with 0 traces nothing after the arrow.
void close_waiting(Ctx& c, HWND hwnd, const std::string& details, int id) {
    std::vector<Waiting>& waiting = c.area.device.area<Responder>().waiting;
    auto it = std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.hwnd == hwnd; });
    if (it == waiting.end()) return;
    std::string word;
    for (const auto& [choice_id, text] : it->choices)
        if (choice_id == id) word = to_utf8(text);
    if (it->quoted && id) word = "\"" + word + "\"";
    c.core.trace_locked(c.pid(), it->kind, details + " -> " + word);
    waiting.erase(it);
}

// Any type not listed, MB_OK included, gets a single OK. The first id in each list is the default
// used by answer_all_message_boxes.
std::vector<int> message_box_buttons(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// Returns 0 when the word names no known button.
int message_box_answer_id(std::u16string_view word) {
    for (auto [id, w] : kWords)
        if (equal_no_case(word, from_utf8(w))) return id;
    return 0;
}

std::string message_box_answer_word(int id) {
    for (auto [i, w] : kWords)
        if (i == id) return w;
    return {};
}

void script_answer(Device& device, std::optional<std::u16string> caption, std::u16string word) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    if (caption)
        r.caption_answers[*caption] = std::move(word);
    else
        r.next_answers.push_back(std::move(word));
}

// Only the newest unanswered entry is tried. If the word is not one of its choices, the result is
// false and older entries are not considered.
bool answer_open(Device& device, std::u16string_view word) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    // The newest is the one in front: a box opened over another is answered first.
    for (auto w = r.waiting.rbegin(); w != r.waiting.rend(); ++w) {
        if (w->answered) continue;
        const auto id = choice(*w, word);
        return id && answer(r, *w, *id);
    }
    return false;
}

void script_message_box_answer(Device& device, std::optional<std::u16string> caption, int id) {
    script_answer(device, std::move(caption), from_utf8(message_box_answer_word(id)));
}

bool answer_open_message_box(Device& device, int id) {
    return answer_open(device, from_utf8(message_box_answer_word(id)));
}

void clear_message_box_answers(Device& device) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    r.caption_answers.clear();
    r.next_answers.clear();
}

// Counts only the queued answers; caption answers stay in force and are not counted.
std::size_t unused_answers(Device& device) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    return r.next_answers.size();
}

// Answered boxes are left out, because they wait only for their own thread to close them.
std::vector<OpenMessageBox> open_message_boxes(Device& device) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    std::vector<OpenMessageBox> out;
    for (const Waiting& w : r.waiting)
        if (!w.answered && w.kind == "message-box")
            out.push_back(OpenMessageBox{w.hwnd, w.pid, w.caption, w.text, w.style});
    return out;
}

// Each unanswered entry with choices gets its first choice, so menus are answered here too. The
// count is of successful posts only.
int answer_all_message_boxes(Device& device) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    int n = 0;
    for (Waiting& w : r.waiting)
        if (!w.answered && !w.choices.empty() && answer(r, w, w.choices.front().first)) ++n;
    return n;
}

// Unlike answer_open, this tries the oldest unanswered popup menu and stops there, whether or not
// the path matches.
bool pick_open_menu(Device& device, std::u16string_view path) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    for (Waiting& w : r.waiting) {
        if (w.answered || w.kind != "popup-menu") continue;
        const auto id = choice(w, path);
        return id && answer(r, w, *id);
    }
    return false;
}

// Menu picks share the queue with message box answers, so whichever opens next consumes the front
// word, whatever its kind.
void script_menu_pick(Device& device, std::u16string path) { script_answer(device, std::nullopt, std::move(path)); }

bool menu_is_open(Device& device) {
    Responder& r = device.area<Responder>();
    std::lock_guard lk(r.windows.core.mu);
    return std::any_of(r.waiting.begin(), r.waiting.end(),
                       [](const Waiting& w) { return !w.answered && w.kind == "popup-menu"; });
}

}  // namespace ce
