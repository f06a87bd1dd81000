/*
 * DialogBase runs a full-screen dialog from an item-less in-memory template, painting a title and
 * a rule across its top. DoModal passes `this` as the dialog's init parameter, and Shared, on
 * WM_INITDIALOG, hands it to Start, which stores it in the window's user data so that Of finds it
 * for every later message. Start also publishes the window through window_out_, and WM_DESTROY
 * clears that handle again. Activation and orientation changes run Relayout, which picks portrait
 * or landscape from the screen's width and height. Both default layouts only strip the scroll
 * bars.
 */
#include "padkit/dialog_base.h"

#include <algorithm>

#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"

namespace padkit {
namespace {

// The in-memory template: a bordered popup with no items, placed and sized by
// sh_init_dialog, in a block of this many zeroed bytes.
constexpr std::size_t kTemplateBytes = 1024;
constexpr ce::DWORD kTemplateStyle = ce::WS_POPUP | ce::WS_BORDER;  // 0x80800000
// A private message that Shared paints exactly as it paints WM_PAINT.
constexpr ce::UINT kRepaint = ce::WM_USER + 1;

// A Pocket PC's screen is 240 pixels across at its narrowest.
constexpr int kNarrowerThan = 240;

constexpr ce::COLORREF kTitleColor = 0xFF0000;  // blue
// The title is drawn in this box, above the rule that Paint draws at y 25, 320 pixels long.
constexpr ce::RECT kTitleRect{5, 5, 200, 20};
constexpr ce::POINT kRule[2] = {{0, 25}, {320, 25}};

}  // namespace

// A solid pen of width 0 and colour 0, and a weight-700 font. Paint reuses both on every repaint.
DialogBase::DialogBase(ce::HINSTANCE instance, std::u16string_view title, ce::DLGPROC proc)
    : instance_(instance),
      title_(title),
      proc_(proc),
      pen_(ce::create_pen(ce::PS_SOLID, 0, 0)),
      font_(MakeTahoma(700)) {}

// This is stored before the dialog starts, because Start writes the new window through it.
void DialogBase::DoModal(ce::HWND parent, ce::HWND* window_out) {
    window_out_ = window_out;
    // LPTR zero-fills the block, so every field after style is 0, including the item count,
    // position, size and the menu, class and title words.
    const ce::HLOCAL block = ce::local_alloc(ce::LPTR, kTemplateBytes);
    if (!block) return;
    auto* dialog_template = reinterpret_cast<ce::DLGTEMPLATE*>(block);
    dialog_template->style = kTemplateStyle;
    // This blocks until end_dialog. The block is freed only after the dialog has closed.
    ce::dialog_box_indirect_param(instance_, dialog_template, kTemplateBytes, parent, proc_, ce::LPARAM(this));
    ce::local_free(block);
}

void DialogBase::Paint(ce::HDC dc) {
    // Each object is selected back out after use, so the DC is left as it was found.
    const ce::HGDIOBJ old_pen = ce::select_object(dc, pen_);
    ce::polyline(dc, kRule, 2);
    ce::select_object(dc, old_pen);
    const ce::HGDIOBJ old_font = ce::select_object(dc, font_);
    const ce::COLORREF old_color = ce::set_text_color(dc, kTitleColor);
    ce::RECT rect = kTitleRect;
    // A length of -1 lets draw_text run to the terminator that c_str supplies.
    ce::draw_text(dc, title_.c_str(), -1, &rect, 0);
    ce::set_text_color(dc, old_color);
    ce::select_object(dc, old_font);
}

// Portrait and landscape do the same thing here: only the scroll bars go.
void DialogBase::LayoutPortrait(ce::HWND dialog) { DropScrollBars(dialog); }

void DialogBase::LayoutLandscape(ce::HWND dialog) { DropScrollBars(dialog); }

void DialogBase::DropScrollBars(ce::HWND dialog) {
    const auto style = ce::DWORD(ce::get_window_long(dialog, ce::GWL_STYLE));
    // Only the two scroll-bar bits are cleared, and every other style bit is kept.
    ce::set_window_long(dialog, ce::GWL_STYLE, style & ~(ce::WS_VSCROLL | ce::WS_HSCROLL));
}

void DialogBase::SetTitle(std::u16string_view title, ce::HWND dialog) {
    title_ = title;
    // The whole window is invalidated and updated at once, so the new title shows now rather than
    // at some later paint.
    ce::invalidate_rect(dialog, nullptr, ce::TRUE);
    ce::update_window(dialog);
}

void DialogBase::Relayout(ce::HWND dialog) {
    const ce::HDC screen = ce::get_dc(0);
    // Example: 320 by 240 is landscape and 240 by 320 is portrait. A square screen counts as
    // landscape.
    const bool landscape = ce::get_device_caps(screen, ce::HORZRES) >= ce::get_device_caps(screen, ce::VERTRES);
    ce::release_dc(0, screen);
    if (landscape)
        LayoutLandscape(dialog);
    else
        LayoutPortrait(dialog);
}

bool DialogBase::NarrowScreen() {
    const ce::HDC screen = ce::get_dc(0);
    // Example: 320 by 240 gives 240, which is not narrow; 176 by 220 gives 176, which is narrow.
    const int shorter = std::min(ce::get_device_caps(screen, ce::HORZRES), ce::get_device_caps(screen, ce::VERTRES));
    ce::release_dc(0, screen);
    return shorter < kNarrowerThan;
}

DialogBase* DialogBase::Of(ce::HWND dialog) {
    // This is 0 until Start has stored the pointer, and Shared then ignores the message.
    return reinterpret_cast<DialogBase*>(ce::get_window_long(dialog, ce::GWL_USERDATA));
}

void DialogBase::Start(ce::HWND dialog) {
    // This must come first, because Shared reaches the object only through this pointer.
    ce::set_window_long(dialog, ce::GWL_USERDATA, ce::LONG_PTR(this));
    InitFullScreenDialog(dialog);
    menu_bar_ = CreateEmptyMenuBar(dialog);
    ce::set_window_text(dialog, u"Settings");
    // The caller sees the running window through this handle. The control panel entry uses it to
    // bring the page forward on a second double-click.
    if (window_out_) *window_out_ = dialog;
}

ce::BOOL DialogBase::Shared(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (message == ce::WM_INITDIALOG) {
        reinterpret_cast<DialogBase*>(lparam)->Start(dialog);
        return 0;
    }
    DialogBase* self = Of(dialog);
    if (!self) return 0;
    switch (message) {
        case ce::WM_ACTIVATE:
            // The menu bar hides while another window is active. On return it shows again and the
            // layout is redone, because the screen may have turned in between.
            if (ce::LOWORD(wparam) == ce::WA_INACTIVE) {
                ce::show_window(self->menu_bar_, ce::SW_HIDE);
            } else {
                ce::show_window(self->menu_bar_, ce::SW_SHOW);
                self->Relayout(dialog);
            }
            return 0;
        case ce::WM_PAINT:
        case kRepaint: {
            ce::PAINTSTRUCT ps;
            const ce::HDC dc = ce::begin_paint(dialog, &ps);
            self->Paint(dc);
            ce::end_paint(dialog, &ps);
            return 0;
        }
        case ce::WM_SETTINGCHANGE:
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) {
                // The turned screen's work area first, so the layout fills it.
                ce::SHINITDLGINFO fit{ce::SHIDIM_FLAGS, dialog, ce::SHIDIF_SIZEDLG};
                ce::sh_init_dialog(&fit);
                self->Relayout(dialog);
            }
            return 0;
        case ce::WM_COMMAND:
            // Only IDOK ends the dialog, with result 0. Returning 1 marks the command as handled.
            if (ce::LOWORD(wparam) != ce::IDOK) return 0;
            ce::end_dialog(dialog, 0);
            return 1;
        case ce::WM_DESTROY:
            // The handle is cleared only while it still names this dialog, so a different window
            // stored there is left alone.
            if (self->window_out_ && *self->window_out_ == dialog) *self->window_out_ = 0;
            return 0;
        default:
            return 0;
    }
}

}  // namespace padkit
