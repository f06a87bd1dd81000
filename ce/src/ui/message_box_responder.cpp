// The device's message-box responder: answers scripted ahead (for the next box or
// for every box of a caption), answers to the box open now, and the names of the
// answers. Callable from host threads; an answer reaches the box as its button's
// WM_COMMAND, so the box's own thread ends it.
#include <algorithm>

#include "ce/text.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// Answer names used by traces and scripts; Close and Help have names though no style gives those
// buttons.
constexpr std::pair<int, const char*> kWords[] = {
    {IDOK, "OK"},       {IDCANCEL, "Cancel"}, {IDABORT, "Abort"},
    {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}, {IDYES, "Yes"},
    {IDNO, "No"},       {IDCLOSE, "Close"},   {IDHELP, "Help"},
};

// Marks the box answered so it is neither answered twice nor listed as open, then posts the
// button's command to it. The Ctx has no thread since the caller may be a host thread; the lock
// must be held.
bool answer(WindowArea& a, MessageBoxRecord& b, int id) {
    Ctx c{a, a.core, nullptr};
    b.answered = true;
    return post_locked(c, b.hwnd, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

}  // namespace

// Buttons in the order box_template lays them out; any type not listed, MB_OK included, gives OK
// alone.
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

// Case-insensitive, so "yes" and "YES" both give IDYES; an unknown word gives 0, which no box
// accepts.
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

void script_message_box_answer(Device& device, std::optional<std::u16string> caption, int id) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(a.core.mu);
    // A caption answer replaces an earlier one for the same caption and stays until cleared;
    // others queue for the next boxes in order.
    if (caption)
        a.caption_answers[*caption] = id;
    else
        a.next_answers.push_back(id);
}

void clear_message_box_answers(Device& device) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(a.core.mu);
    a.caption_answers.clear();
    a.next_answers.clear();
}

bool answer_open_message_box(Device& device, int id) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(a.core.mu);
    // Only the oldest unanswered box is tried: if id is not one of its buttons the call fails
    // without looking at later boxes.
    for (MessageBoxRecord& b : a.boxes) {
        if (b.answered) continue;
        auto buttons = message_box_buttons(b.style);
        if (std::find(buttons.begin(), buttons.end(), id) == buttons.end()) return false;
        return answer(a, b, id);
    }
    return false;
}

std::vector<OpenMessageBox> open_message_boxes(Device& device) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(a.core.mu);
    std::vector<OpenMessageBox> out;
    for (const MessageBoxRecord& b : a.boxes)
        if (!b.answered) out.push_back(OpenMessageBox{b.hwnd, b.pid, b.caption, b.text, b.style});
    return out;
}

int answer_all_message_boxes(Device& device) {
    WindowArea& a = device.area<WindowArea>();
    std::lock_guard lk(a.core.mu);
    int n = 0;
    for (MessageBoxRecord& b : a.boxes)
        if (!b.answered && answer(a, b, message_box_buttons(b.style).front())) ++n;
    return n;
}

}  // namespace ce
