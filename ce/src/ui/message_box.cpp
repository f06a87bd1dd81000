// message_box: a real modal dialog of class "Dialog" (a text and one button per
// answer) that waits for the device's responder, or a user's Enter, Escape or tap.
// Every answer is traced: message-box "<caption>" "<text>" <style> -> <answer>.
#include <algorithm>

#include "ce/system.h"
#include "ce/text.h"
#include "gdi/dc_entry.h"
#include "ui/message_box_paint.h"
#include "ui/window_area.h"

namespace ce {
namespace {

struct BoxInfo {
    std::u16string text;
    std::u16string caption;
    UINT style;
};

// Label for each button id that message_box_buttons can return; any other id gets an empty label.
const char16_t* button_text(int id) {
    switch (id) {
        case IDOK:
            return u"OK";
        case IDCANCEL:
            return u"Cancel";
        case IDABORT:
            return u"Abort";
        case IDRETRY:
            return u"Retry";
        case IDIGNORE:
            return u"Ignore";
        case IDYES:
            return u"Yes";
        case IDNO:
            return u"No";
        default:
            return u"";
    }
}

// True when id is one of the buttons the style's type gives the box; scripted and typed answers
// are checked against this before the box ends.
bool fits(UINT style, int id) {
    auto b = message_box_buttons(style);
    return std::find(b.begin(), b.end(), id) != b.end();
}

// The box's layout in dialog units: the caption band, the text (as tall as it needs,
// within the screen) and a row of buttons.
DialogTemplate box_template(const BoxInfo& info, int screen_height) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    t.ex_style = (info.style & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    t.cx = 150;
    t.title = info.caption;
    const int margin = 6, button_height = 14, text_width = t.cx - 16;
    const int text_top = box::kCaptionDlu + margin;
    // The text may use what is left of the screen after the caption, margins and buttons; pixels
    // become dialog units at 12 pixels per 8 units, so a 320-pixel screen gives 213 units and room
    // 213 - 22 - 14 - 12 = 165.
    const int room = screen_height * 8 / 12 - text_top - button_height - 2 * margin;
    const int text_height = box::text_height_dlu(info.text, text_width, room);
    // The text item's id 0xFFFF is what dress looks for to give it the text-drawing procedure
    // instead of the button one.
    t.items.push_back(DialogItem{u"STATIC", info.text, 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 8,
                                 text_top, text_width, text_height});
    const int buttons_top = text_top + text_height + margin;
    // The box's height follows the text, so a short text gives a short box.
    t.cy = buttons_top + button_height + margin;
    auto buttons = message_box_buttons(info.style);
    const int n = int(buttons.size()), width = 40, gap = 5;
    // Buttons are centred: three 40-unit buttons with 5-unit gaps take 130 units, so the first
    // starts at (150 - 130) / 2 = 10; a single OK starts at 55.
    int x = (t.cx - (n * width + (n - 1) * gap)) / 2;
    for (int id : buttons) {
        t.items.push_back(DialogItem{u"BUTTON", button_text(id), id,
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, x, buttons_top, width,
                                     button_height});
        x += width + gap;
    }
    return t;
}

// Ends the box with answer id: traces it, drops the box's record so the responder no longer lists
// it, then ends the dialog so run_modal returns id. Without a device context only the dialog is
// ended.
void finish(HWND box, const BoxInfo& info, int id) {
    if (auto c = current_ctx()) {
        Lock lk(c->core.mu);
        std::string details = "\"" + to_utf8(info.caption) + "\" \"" + to_utf8(info.text) + "\" " +
                              hex(info.style) + " -> " + message_box_answer_word(id);
        c->core.trace_locked(c->pid(), "message-box", details);
        std::erase_if(c->area.boxes, [&](const MessageBoxRecord& b) { return b.hwnd == box; });
    }
    end_dialog(box, id);
}

BOOL box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG stores the BoxInfo pointer, which lives in message_box's frame for
    // the whole modal run.
    auto* info = reinterpret_cast<const BoxInfo*>(get_window_long(hwnd, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: {
            info = reinterpret_cast<const BoxInfo*>(lparam);
            set_window_long(hwnd, DWL_USER, lparam);
            box::dress(hwnd);
            auto c = current_ctx();
            Lock lk(c->core.mu);
            WindowArea& a = c->area;
            // The record makes the box visible to the responder until finish removes it.
            a.boxes.push_back(
                MessageBoxRecord{hwnd, c->pid(), info->caption, info->text, info->style});
            // A scripted answer: one for the caption, else the next queued one.
            std::optional<int> answer;
            // A caption answer stays in the map and so answers every box of that caption; a queued
            // one is consumed even when it is not one of this box's buttons, in which case the box
            // waits for another answer.
            if (auto it = a.caption_answers.find(info->caption); it != a.caption_answers.end()) {
                answer = it->second;
            } else if (!a.next_answers.empty()) {
                answer = a.next_answers.front();
                a.next_answers.pop_front();
            }
            if (answer && fits(info->style, *answer)) {
                a.boxes.back().answered = true;
                // Posted rather than ended here, so the dialog finishes initialising and the
                // answer arrives through the queue as the button's command, handled below.
                post_locked(*c, hwnd, WM_COMMAND, MAKEWPARAM(WORD(*answer), 0), 0);
            }
            return TRUE;
        }
        case WM_COMMAND:
        case WM_CLOSE: {
            // Messages arriving before WM_INITDIALOG find no info and are swallowed.
            if (!info) return TRUE;
            int id = message == WM_CLOSE ? IDCANCEL : LOWORD(wparam);
            // Escape or close: Cancel, or OK on a box whose only button it is.
            if (id == IDCANCEL && (info->style & MB_TYPEMASK) == MB_OK) id = IDOK;
            // Commands that are not this box's buttons are ignored: Escape on a Yes/No box gives
            // IDCANCEL, which it lacks, so the box stays open.
            if (fits(info->style, id)) finish(hwnd, *info, id);
            return TRUE;
        }
        case WM_PAINT:
            box::paint(hwnd);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int message_box(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
    auto c = thread_ctx();
    // A thread outside any device gets 0, as do an unknown owner and a dialog that could not be
    // created.
    if (!c) return 0;
    const BoxInfo info{std::u16string(text), std::u16string(caption), style};
    const DialogTemplate t = box_template(info, get_system_metrics(SM_CYSCREEN));
    Lock lk(c->core.mu);
    // The owner given is replaced by its top-level window; null or the desktop stays as is, and an
    // unknown handle fails with ERROR_INVALID_WINDOW_HANDLE.
    if (owner && owner != c->area.desktop) {
        Window* o = c->area.top_level_of(c->area.find(owner));
        if (!o) {
            fail(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = o->hwnd;
    }
    HWND box =
        create_dialog_locked(*c, lk, 0, t, owner, box_proc, reinterpret_cast<LPARAM>(&info), true);
    if (!box) return 0;
    const Window* w = c->area.find(box);
    // Taken before the modal run, because the window is gone once it ends.
    const RECT where = w ? c->area.screen_rect(*w) : RECT{};
    const int answer = int(run_modal(*c, lk, box, owner));
    // What the box covered is drawn again.
    if (lk.owns_lock()) lk.unlock();
    if (Device* device = Device::current()) gdi::expose(*device, where);
    return answer;
}

}  // namespace ce
