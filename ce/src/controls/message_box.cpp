// message_box: a real modal dialog of class "Dialog" made of a STATIC (the text) and
// one BUTTON per answer, which waits for the device's responder, or a user's tap,
// Enter or Escape. Every answer is traced:
// message-box "<caption>" "<text>" <style> -> <answer>, control characters of caption
// and text written as \n, \t, \r or \xNN so that the event stays one line.
#include <algorithm>

#include "ce/system.h"
#include "ce/text.h"
#include "controls/control_support.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/responder.h"
#include "gdi/dc_entry.h"

namespace ce {
namespace {

// Height of the caption band, in dialog units.
constexpr int kCaptionDlu = 16;

struct BoxInfo {
    std::u16string text;
    std::u16string caption;
    UINT style;
};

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

// The place of the MB_DEFBUTTONn button among the box's buttons.
std::size_t default_button(UINT style) {
    return std::min<std::size_t>((style >> 8) & 0xF, message_box_buttons(style).size() - 1);
}

bool fits(UINT style, int id) {
    auto b = message_box_buttons(style);
    return std::find(b.begin(), b.end(), id) != b.end();
}

// The height, in dialog units, that `text` needs word-wrapped at `width_dlu` in the
// dialog font: at least one line, at most `max_dlu`.
int text_height_dlu(std::u16string_view text, int width_dlu, int max_dlu) {
    const int line = (style::kTextHeight + 4) * 8 / 12 + 1;
    const HDC dc = create_compatible_dc(0);
    if (!dc) return std::min(line, max_dlu);
    const HGDIOBJ old = select_object(dc, style::dialog_font());
    const std::u16string copy(text);
    RECT r{0, 0, width_dlu * 6 / 4, 0};
    draw_text(dc, copy.c_str(), int(copy.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old) select_object(dc, old);
    delete_dc(dc);
    const int dlu = (int(r.bottom - r.top) * 8 + 11) / 12;
    return std::clamp(dlu, line, std::max(line, max_dlu));
}

// The box's layout in dialog units: the caption band, the text (as tall as it needs,
// within the screen) and a row of buttons, the MB_DEFBUTTONn one the default. A narrow
// screen (a Smartphone's) gets a narrower box with narrower buttons.
DialogTemplate box_template(const BoxInfo& info, int screen_width, int screen_height) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    t.ex_style = (info.style & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    t.cx = std::min(150, screen_width * 4 / 6 - 4);
    t.title = info.caption;
    const int margin = 6, button_height = 14, text_width = t.cx - 16;
    const int text_top = kCaptionDlu + margin;
    const int room = screen_height * 8 / 12 - text_top - button_height - 2 * margin;
    const int text_height = text_height_dlu(info.text, text_width, room);
    t.items.push_back(DialogItem{WC_STATIC, info.text, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 8, text_top,
                                 text_width, text_height});
    const int buttons_top = text_top + text_height + margin;
    t.cy = buttons_top + button_height + margin;
    const auto buttons = message_box_buttons(info.style);
    const int n = int(buttons.size()), gap = 5, width = std::min(40, (t.cx - 8 - (n - 1) * gap) / n);
    const int def = int(default_button(info.style));
    int x = (t.cx - (n * width + (n - 1) * gap)) / 2;
    for (int i = 0; i < n; ++i) {
        const DWORD kind = i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        t.items.push_back(DialogItem{WC_BUTTON, button_text(buttons[std::size_t(i)]), buttons[std::size_t(i)],
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind | (i ? 0 : WS_GROUP), 0, x, buttons_top,
                                     width, button_height});
        x += width + gap;
    }
    return t;
}

// A text as one trace line: control characters written as escapes.
std::string trace_text(std::u16string_view text) {
    std::string out;
    for (char ch : to_utf8(text)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n')
            out += "\\n";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\r')
            out += "\\r";
        else if (byte < 0x20 || byte == 0x7F)
            out += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 15];
        else
            out += ch;
    }
    return out;
}

void finish(HWND box, const BoxInfo& info, int id) {
    if (auto c = current_ctx()) {
        Lock lk(c->core.mu);
        close_waiting(*c, box,
                      "\"" + trace_text(info.caption) + "\" \"" + trace_text(info.text) + "\" " + hex(info.style), id);
    }
    end_dialog(box, id);
}

// The box itself: its frame, its caption band and its background; the items draw
// themselves.
void paint_box(HWND hwnd, HDC dc) {
    RECT r;
    get_client_rect(hwnd, &r);
    const int band = kCaptionDlu * 12 / 8;
    const COLORREF caption = get_sys_color(COLOR_ACTIVECAPTION);
    style::fill(dc, RECT{r.left, r.top, r.right, r.top + band}, caption);
    style::fill(dc, RECT{r.left, r.top + band, r.right, r.bottom}, get_sys_color(COLOR_STATIC));
    style::frame(dc, r, caption);
    style::draw_label(dc, get_window_text(hwnd), RECT{r.left + 6, r.top, r.right - 6, r.top + band},
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, get_sys_color(COLOR_CAPTIONTEXT),
                      style::bold_font());
}

BOOL box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* info = reinterpret_cast<const BoxInfo*>(get_window_long(hwnd, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: {
            info = reinterpret_cast<const BoxInfo*>(lparam);
            set_window_long(hwnd, DWL_USER, lparam);
            auto c = current_ctx();
            Lock lk(c->core.mu);
            Waiting w{hwnd, c->pid(), "message-box", info->caption, info->text, info->style, {}};
            for (int id : message_box_buttons(info->style))
                w.choices.emplace_back(id, from_utf8(message_box_answer_word(id)));
            if (auto answer = open_waiting(c->area, std::move(w)))
                post_locked(*c, hwnd, WM_COMMAND, MAKEWPARAM(WORD(*answer), 0), 0);
            lk.unlock();
            // The default button (MB_DEFBUTTONn) has the focus, so Enter answers with it.
            set_focus(get_dlg_item(hwnd, message_box_buttons(info->style)[default_button(info->style)]));
            return FALSE;
        }
        case WM_COMMAND:
        case WM_CLOSE: {
            if (!info) return TRUE;
            int id = message == WM_CLOSE ? IDCANCEL : LOWORD(wparam);
            // Escape or close: Cancel, or OK on a box whose only button it is.
            if (id == IDCANCEL && (info->style & MB_TYPEMASK) == MB_OK) id = IDOK;
            if (fits(info->style, id)) finish(hwnd, *info, id);
            return TRUE;
        }
        case WM_SETTINGCHANGE:
            // The box stays in the middle of the screen as it turns.
            if (wparam == SETTINGCHANGE_ORIENTATION) {
                RECT r;
                get_window_rect(hwnd, &r);
                const int cx = r.right - r.left, cy = r.bottom - r.top;
                set_window_pos(hwnd, 0, std::max(0, (get_system_metrics(SM_CXSCREEN) - cx) / 2),
                               std::max(0, (get_system_metrics(SM_CYSCREEN) - cy) / 2), 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return FALSE;
        case WM_PAINT:
            style::paint_window(hwnd, paint_box);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int message_box(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
    auto c = thread_ctx();
    if (!c) return 0;
    const BoxInfo info{std::u16string(text), std::u16string(caption), style};
    const DialogTemplate t = box_template(info, get_system_metrics(SM_CXSCREEN), get_system_metrics(SM_CYSCREEN));
    Lock lk(c->core.mu);
    if (owner && owner != c->area.desktop) {
        Window* o = c->area.top_level_of(c->area.find(owner));
        if (!o) {
            fail(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = o->hwnd;
    }
    HWND box = create_dialog_locked(*c, lk, 0, t, owner, box_proc, reinterpret_cast<LPARAM>(&info), true);
    if (!box) return 0;
    const Window* w = c->area.find(box);
    const RECT where = w ? c->area.screen_rect(*w) : RECT{};
    const int answer = int(run_modal(*c, lk, box, owner));
    // What the box covered is drawn again.
    if (lk.owns_lock()) lk.unlock();
    if (Device* device = Device::current()) gdi::expose(*device, where);
    return answer;
}

}  // namespace ce
