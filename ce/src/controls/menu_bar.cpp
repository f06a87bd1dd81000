// The menu bar across the bottom of the screen: buttons with images and texts that
// send WM_COMMAND to the bar's owner or open their popup menu above themselves, the
// soft keys that press its first two buttons, the Back key passed to the owner, and
// on a Pocket PC the input-panel button in its middle.
#include <algorithm>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "controls/control_class.h"
#include "controls/control_support.h"
#include "controls/menu_model.h"
#include "shell/shell_area.h"
#include "ui/window_area.h"

namespace ce {
namespace controls {
namespace {

// The input-panel button is kSipWidth wide, and the Back key is handled as VK_ESCAPE.
constexpr const char16_t* kBarClass = kMenuBarClass;
constexpr int kImageSize = 16;
constexpr int kSipWidth = 32;
constexpr int kSeparatorWidth = 6;
constexpr BYTE kBack = VK_ESCAPE;
// Asks a bar for its dump lines (lParam: Inspection*).
constexpr UINT kInspect = WM_USER + 0x201;

// Mirrors the TBBUTTON fields. For drop-down buttons `data` holds the popup HMENU that
// open_dropdown tracks.
struct BarButton {
    int image = I_IMAGENONE;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = TBSTYLE_BUTTON;
    DWORD_PTR data = 0;
    std::u16string text;

    bool separator() const { return style & TBSTYLE_SEP; }
    bool dropdown() const { return style & (TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN); }
    // An indeterminate button counts as disabled for drawing and acting.
    bool enabled() const { return (state & TBSTATE_ENABLED) && !(state & TBSTATE_INDETERMINATE); }
    bool hidden() const { return state & TBSTATE_HIDDEN; }
};

// `pressed` is the index drawn inverted, or -1 for none. `owner` receives WM_COMMAND,
// WM_INITMENUPOPUP and the forwarded Back key.
struct BarState : WindowState {
    HWND owner = 0;
    std::vector<BarButton> buttons;
    HIMAGELIST images = 0;
    std::vector<HMENU> own_menus;  // the popups made from the resource
    bool sip_button = false;
    bool back_to_owner = false;
    int pressed = -1;
};

// The bar is as tall as a caption.
int bar_height() { return get_system_metrics(SM_CYCAPTION); }

// Replaces the window's taken-key list under the core mutex, so a later call with back false drops
// Back again.
void take_keys(HWND bar, bool back) {
    auto c = current_ctx();
    if (!c) return;
    Lock lk(c->core.mu);
    if (Window* w = c->area.find(bar)) {
        w->taken_keys = {VK_TSOFT1, VK_TSOFT2};
        if (back) w->taken_keys.push_back(kBack);
    }
}

void wait_for_owner(HWND bar) {
    auto c = current_ctx();
    if (!c) return;
    Lock lk(c->core.mu);
    if (Window* w = c->area.find(bar)) w->hidden_with_owner = true;
}

// Returns an empty rectangle when there is no input-panel button or the shell hides it for the
// owner. Otherwise it is 32 wide and centred, e.g. client 0..240 gives 104..136.
RECT sip_rect(const BarState& s, const RECT& client) {
    if (!s.sip_button || shell::sip_button_hidden_for(*Device::current(), s.owner)) return RECT{};
    const int mid = (client.left + client.right) / 2;
    return RECT{mid - kSipWidth / 2, client.top, mid + kSipWidth / 2, client.bottom};
}

// Where each button lies (an empty rectangle for a hidden one). Two text buttons and
// nothing else share the bar on either side of its middle, as soft keys do; otherwise
// buttons line up from the left, each as wide as its image and text.
std::vector<RECT> layout(const BarState& s, const RECT& client) {
    // With two shown non-separators, on client 0..240 the halves are 0..120 and 120..240, or
    // 0..104 and 136..240 around the input-panel button.
    std::vector<RECT> out(s.buttons.size(), RECT{});
    std::vector<std::size_t> shown;
    bool plain_pair = true;
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        if (s.buttons[i].hidden()) continue;
        shown.push_back(i);
        if (s.buttons[i].separator()) plain_pair = false;
    }
    const RECT sip = sip_rect(s, client);
    const int mid = (client.left + client.right) / 2;
    if (plain_pair && shown.size() == 2) {
        out[shown[0]] = RECT{client.left, client.top, sip.right > sip.left ? sip.left : mid, client.bottom};
        out[shown[1]] = RECT{sip.right > sip.left ? sip.right : mid, client.top, client.right, client.bottom};
        return out;
    }
    int x = client.left;
    for (std::size_t i : shown) {
        const BarButton& b = s.buttons[i];
        int width = kSeparatorWidth;
        if (!b.separator()) {
            // Widths for text width 30: image and text 8+16+30+12=66, text only 8+30+8=46, image
            // only 8+16=24.
            width = 8 + (b.image >= 0 ? kImageSize : 0) + text_width(0, style::bold_font(), b.text);
            if (!b.text.empty()) width += b.image >= 0 ? 12 : 8;
        }
        // Buttons skip over the input-panel button.
        if (sip.right > sip.left && x < sip.right && x + width > sip.left) x = sip.right;
        out[i] = RECT{x, client.top, x + width, client.bottom};
        x += width;
    }
    return out;
}

void draw_keyboard(HDC dc, const RECT& r, COLORREF ink) {
    // Draws a 19 by 12 keyboard centred in r: a frame, two rows of five 2 by 2 keys, and a space
    // bar below them.
    const int x = (r.left + r.right) / 2 - 9, y = (r.top + r.bottom) / 2 - 6;
    style::frame(dc, RECT{x, y, x + 19, y + 12}, ink);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k)
            style::fill(dc, RECT{x + 2 + 3 * k, y + 2 + 3 * row, x + 4 + 3 * k, y + 4 + 3 * row}, ink);
    style::fill(dc, RECT{x + 4, y + 8, x + 15, y + 10}, ink);
}

void paint_bar(HWND hwnd, HDC dc) {
    const BarState* s = state_of<BarState>(hwnd);
    RECT r;
    get_client_rect(hwnd, &r);
    const COLORREF back = get_sys_color(COLOR_ACTIVECAPTION), ink = get_sys_color(COLOR_CAPTIONTEXT);
    // The whole client is filled before the state check, so a bar without state still paints its
    // background.
    style::fill(dc, r, back);
    if (!s) return;
    const auto rects = layout(*s, r);
    for (std::size_t i = 0; i < s->buttons.size(); ++i) {
        const BarButton& b = s->buttons[i];
        const RECT& br = rects[i];
        if (b.hidden() || b.separator()) continue;
        const bool pressed = int(i) == s->pressed;
        // A pressed button is inverted: filled with the ink colour, with text in the background
        // colour unless disabled.
        if (pressed) style::fill(dc, br, ink);
        const COLORREF text = !b.enabled() ? get_sys_color(COLOR_GRAYTEXT) : pressed ? back : ink;
        int left = br.left + 4;
        if (b.image >= 0 && s->images) {
            image_list_draw(s->images, b.image, dc, left, (br.top + br.bottom - kImageSize) / 2, ILD_TRANSPARENT);
            left += kImageSize + 4;
        }
        // Text is centred only when there is no image, and otherwise starts after it.
        const UINT centred = b.image >= 0 ? DT_LEFT : DT_CENTER;
        style::draw_label(dc, b.text, RECT{left, br.top, br.right - 4, br.bottom},
                          centred | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, text,
                          style::bold_font());
    }
    const RECT sip = sip_rect(*s, r);
    if (sip.right > sip.left) draw_keyboard(dc, sip, ink);
}

// Adds `count` images of the module bitmap (TB_ADDBITMAP); the first new index.
int add_bitmap(BarState& s, HINSTANCE instance, int id) {
    // The image list is created on first use with 16 by 16 images. The result is -1 if the bitmap
    // does not load, and the bitmap is freed once it is added.
    const HBITMAP bitmap = load_bitmap(instance, id);
    if (!bitmap) return -1;
    if (!s.images) s.images = image_list_create(kImageSize, kImageSize, ILC_COLOR32, 4, 4);
    const int first = image_list_add(s.images, bitmap, 0);
    delete_object(bitmap);
    return first;
}

int find_button(const BarState& s, WPARAM which, DWORD mask) {
    // With TBIF_BYINDEX `which` is an index; otherwise it is matched against the commands of
    // non-separators, and the first match wins.
    if (mask & TBIF_BYINDEX) return which < s.buttons.size() ? int(which) : -1;
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        if (!s.buttons[i].separator() && s.buttons[i].command == int(which)) return int(i);
    return -1;
}

LRESULT set_info(HWND hwnd, BarState& s, WPARAM which, const TBBUTTONINFO* info) {
    // Only the fields named in dwMask change, a null text becomes empty, and the whole bar is
    // repainted since widths and layout may change.
    if (!info || info->cbSize < sizeof(TBBUTTONINFO)) return FALSE;
    const int i = find_button(s, which, info->dwMask);
    if (i < 0) return FALSE;
    BarButton& b = s.buttons[std::size_t(i)];
    if (info->dwMask & TBIF_TEXT) b.text = info->pszText ? info->pszText : u"";
    if (info->dwMask & TBIF_STATE) b.state = info->fsState;
    if (info->dwMask & TBIF_STYLE) b.style = info->fsStyle;
    if (info->dwMask & TBIF_COMMAND) b.command = info->idCommand;
    if (info->dwMask & TBIF_IMAGE) b.image = info->iImage;
    if (info->dwMask & TBIF_LPARAM) b.data = info->lParam;
    invalidate_rect(hwnd, nullptr, FALSE);
    return TRUE;
}

LRESULT get_info(const BarState& s, WPARAM which, TBBUTTONINFO* info) {
    // Returns the button's index, or -1 when the struct is too small or no button matches. Text is
    // copied only into a buffer of positive size.
    if (!info || info->cbSize < sizeof(TBBUTTONINFO)) return -1;
    const int i = find_button(s, which, info->dwMask);
    if (i < 0) return -1;
    const BarButton& b = s.buttons[std::size_t(i)];
    if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
        copy_text(b.text, info->pszText, info->cchText);
    if (info->dwMask & TBIF_STATE) info->fsState = b.state;
    if (info->dwMask & TBIF_STYLE) info->fsStyle = b.style;
    if (info->dwMask & TBIF_COMMAND) info->idCommand = b.command;
    if (info->dwMask & TBIF_IMAGE) info->iImage = b.image;
    if (info->dwMask & TBIF_LPARAM) info->lParam = b.data;
    return i;
}

void set_pressed(HWND hwnd, int index) {
    if (BarState* s = state_of<BarState>(hwnd); s && s->pressed != index) {
        s->pressed = index;
        invalidate_rect(hwnd, nullptr, FALSE);
        // Painting right away makes the pressed look show before the popup's tracking in
        // open_dropdown begins.
        update_window(hwnd);
    }
}

// A drop-down button: the owner hears WM_INITMENUPOPUP (the popup, the button's
// command), then the popup opens above the button and the choice goes to the owner.
void open_dropdown(HWND hwnd, std::size_t index) {
    BarState* s = state_of<BarState>(hwnd);
    const HWND owner = s->owner;
    const HMENU popup = HMENU(s->buttons[index].data);
    send_message(owner, WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(WORD(s->buttons[index].command), 0));
    // The owner's WM_INITMENUPOPUP handler can change or destroy the bar, so the state and the
    // index are checked again before use.
    s = state_of<BarState>(hwnd);
    if (!s || index >= s->buttons.size()) return;
    RECT client, bar;
    get_client_rect(hwnd, &client);
    get_window_rect(hwnd, &bar);
    const RECT r = layout(*s, client)[index];
    // This compares the button's centre with the client's middle. On a 240-wide bar the button
    // 136..240 gives 376 > 240, so the popup is right-aligned at bar.left+240. Bottom alignment at
    // bar.top opens it above the bar.
    const bool right_half = r.left + r.right > client.right;
    const UINT align = (right_half ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_BOTTOMALIGN | TPM_RETURNCMD;
    set_pressed(hwnd, int(index));
    // TPM_RETURNCMD hands the choice back here instead of sending it. 0 means nothing was chosen,
    // and then no WM_COMMAND is sent.
    const int chosen = track_popup_menu_ex(popup, align, bar.left + (right_half ? r.right : r.left), bar.top, owner,
                                           nullptr);
    set_pressed(hwnd, -1);
    if (chosen) send_message(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
}

// What a button does when pressed by a soft key or a tap.
void act(HWND hwnd, std::size_t index, bool lifted) {
    // A drop-down acts on press (lifted false) and a plain button on lift. Disabled or
    // out-of-range buttons do nothing.
    const BarState* s = state_of<BarState>(hwnd);
    if (!s || index >= s->buttons.size() || !s->buttons[index].enabled()) return;
    if (s->buttons[index].dropdown()) {
        if (!lifted) open_dropdown(hwnd, index);
    } else if (lifted) {
        send_message(s->owner, WM_COMMAND, MAKEWPARAM(WORD(s->buttons[index].command), 0), 0);
    }
}

// The soft key's button: the first or second button that is no separator.
int soft_key_button(const BarState& s, BYTE vk) {
    // Hidden buttons count too. For buttons [sep, A, sep, B], VK_TSOFT2 gives index 3.
    int wanted = vk == VK_TSOFT1 ? 0 : 1;
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        if (!s.buttons[i].separator() && wanted-- == 0) return int(i);
    return -1;
}

// The button (or -2 for the input-panel button) at a client point; -1 for none.
int hit(HWND hwnd, const BarState& s, LPARAM point) {
    RECT client;
    get_client_rect(hwnd, &client);
    const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    auto in = [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    // The input-panel area is tested first. Hidden buttons have an empty rectangle that no point
    // falls in, and separators are never hit.
    if (in(sip_rect(s, client))) return -2;
    const auto rects = layout(s, client);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (!s.buttons[i].separator() && in(rects[i])) return int(i);
    return -1;
}

void toggle_input_panel() {
    SIPINFO info;
    if (sh_sip_info(SPI_GETSIPINFO, sizeof info, &info, 0)) sip_show_im((info.fdwFlags & SIPF_ON) ? SIPF_OFF : SIPF_ON);
}

LRESULT bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    BarState* s = state_of<BarState>(hwnd);
    if (!s) return def_window_proc(hwnd, message, wparam, lparam);
    switch (message) {
        case WM_PAINT:
            style::paint_window(hwnd, paint_bar);
            return 0;
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole client itself, so erasing is reported done.
            return 1;
        case TB_ADDBITMAP: {
            const auto* add = reinterpret_cast<const TBADDBITMAP*>(lparam);
            return add ? add_bitmap(*s, add->hInst, int(add->nID)) : -1;
        }
        case TB_BUTTONCOUNT:
            return LRESULT(s->buttons.size());
        case TB_INSERTBUTTON: {
            const auto* b = reinterpret_cast<const TBBUTTON*>(lparam);
            if (!b) return FALSE;
            BarButton button{b->iBitmap, b->idCommand, b->fsState, b->fsStyle, b->dwData, {}};
            // iString is read as a pointer to the text. The insert position is clamped, so a
            // wparam past the end appends.
            if (b->iString && !(b->fsStyle & TBSTYLE_SEP)) button.text = reinterpret_cast<const char16_t*>(b->iString);
            const std::size_t at = std::min<std::size_t>(wparam, s->buttons.size());
            s->buttons.insert(s->buttons.begin() + std::ptrdiff_t(at), std::move(button));
            invalidate_rect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TB_DELETEBUTTON:
            if (wparam >= s->buttons.size()) return FALSE;
            s->buttons.erase(s->buttons.begin() + std::ptrdiff_t(wparam));
            // Indices shift after the erase, so any pressed index is dropped.
            s->pressed = -1;
            invalidate_rect(hwnd, nullptr, FALSE);
            return TRUE;
        case TB_SETBUTTONINFO:
            return set_info(hwnd, *s, wparam, reinterpret_cast<const TBBUTTONINFO*>(lparam));
        case TB_GETBUTTONINFO:
            return get_info(*s, wparam, reinterpret_cast<TBBUTTONINFO*>(lparam));
        case SHCMBM_OVERRIDEKEY:
            if (wparam != kBack) return FALSE;
            // A flag counts only when set in both the mask (LOWORD) and the value (HIWORD).
            // MAKELPARAM(SHMBOF_NOTIFY, SHMBOF_NOTIFY) gives true, while MAKELPARAM(SHMBOF_NOTIFY,
            // 0) gives false, and take_keys then stops taking Back.
            s->back_to_owner = (LOWORD(lparam) & HIWORD(lparam) & (SHMBOF_NODEFAULT | SHMBOF_NOTIFY)) != 0;
            take_keys(hwnd, s->back_to_owner);
            return TRUE;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (wparam == kBack && s->back_to_owner) {
                // The owner gets WM_HOTKEY with kBack in the high word, and 0x1000 in the low word
                // on key up or 0 on key down.
                post_message(s->owner, WM_HOTKEY, 0, MAKELPARAM(message == WM_KEYUP ? 0x1000 : 0, kBack));
            } else if (message == WM_KEYDOWN && !(lparam & (1 << 30)) && (wparam == VK_TSOFT1 || wparam == VK_TSOFT2)) {
                // The key works as a tap on the button would: a drop-down opens, a plain
                // button acts.
                if (int i = soft_key_button(*s, BYTE(wparam)); i >= 0) {
                    // Pressing then lifting opens a drop-down (press only) or sends a plain
                    // button's WM_COMMAND (lift only). Bit 30 above skips auto-repeats.
                    act(hwnd, std::size_t(i), false);
                    act(hwnd, std::size_t(i), true);
                }
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int i = hit(hwnd, *s, lparam);
            if (i == -2) {
                // The input-panel button toggles on press, with no capture.
                toggle_input_panel();
            } else if (i >= 0 && s->buttons[std::size_t(i)].enabled()) {
                if (s->buttons[std::size_t(i)].dropdown()) {
                    act(hwnd, std::size_t(i), false);
                } else {
                    // A drop-down opens on press, while a plain button captures the mouse so its
                    // lift is seen even off the bar.
                    set_capture(hwnd);
                    set_pressed(hwnd, i);
                }
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            const int pressed = s->pressed;
            if (pressed < 0) return 0;
            release_capture();
            set_pressed(hwnd, -1);
            // The state is read again after painting, and the command is sent only if the lift
            // lands on the same button.
            if (s = state_of<BarState>(hwnd); s && hit(hwnd, *s, lparam) == pressed)
                act(hwnd, std::size_t(pressed), true);
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (wparam == SETTINGCHANGE_ORIENTATION) {
                const int w = get_system_metrics(SM_CXSCREEN), h = get_system_metrics(SM_CYSCREEN);
                // After an orientation change the bar is docked again at the bottom at full screen
                // width.
                move_window(hwnd, 0, h - bar_height(), w, bar_height(), TRUE);
            }
            return 0;
        case WM_DESTROY:
            if (s->images) image_list_destroy(s->images);
            // Only popups made from the resource are destroyed. Menus put into `data` by
            // TB_SETBUTTONINFO are left alone.
            for (HMENU m : s->own_menus) destroy_menu(m);
            s->images = 0;
            s->own_menus.clear();
            return 0;
        case kInspect: {
            auto* out = reinterpret_cast<Inspection*>(lparam);
            for (const BarButton& b : s->buttons) {
                if (b.separator()) {
                    out->lines.push_back("separator");
                    continue;
                }
                // Each line reads "button <command> <quoted text>", followed by any of dropdown,
                // disabled and hidden.
                std::string line = "button " + std::to_string(b.command) + " " + controls::quoted(b.text);
                if (b.dropdown()) line += " dropdown";
                if (!b.enabled()) line += " disabled";
                if (b.hidden()) line += " hidden";
                out->lines.push_back(line);
            }
            return 1;
        }
        default:
            return def_window_proc(hwnd, message, wparam, lparam);
    }
}

void inspect_bar(HWND hwnd, Inspection& out) { send_message(hwnd, kInspect, 0, LPARAM(&out)); }

}  // namespace

const ControlClass& menu_bar_class() {
    // Binds the bar's window class name to bar_proc, BarState creation and the inspection dump.
    static const ControlClass c{kBarClass, 0, bar_proc, make_state<BarState>, inspect_bar};
    return c;
}

}  // namespace controls

BOOL sh_create_menu_bar(SHMENUBARINFO* info) {
    using controls::BarState;
    // cbSize must match exactly and the parent must be a window, or ERROR_INVALID_PARAMETER is
    // set.
    if (!info || info->cbSize != sizeof(SHMENUBARINFO) || !is_window(info->hwndParent)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MenuBarResource* resource = nullptr;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        const std::any* found = find_resource(info->hInstRes, RT_RCDATA, int(info->nToolBarId));
        // A resource of another type casts to null and fails like a missing one.
        resource = found ? std::any_cast<MenuBarResource>(found) : nullptr;
        if (!resource) {
            set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
    }
    const int w = get_system_metrics(SM_CXSCREEN), h = get_system_metrics(SM_CYSCREEN);
    const int height = controls::bar_height();
    // The bar is an owned popup at the screen's bottom edge, full width, that does not take
    // activation.
    const HWND bar = create_window_ex(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, controls::kBarClass, u"", WS_POPUP, 0,
                                      h - height, w, height, info->hwndParent, 0, info->hInstRes, nullptr);
    BarState* s = state_of<BarState>(bar);
    // If the window was not made, this returns FALSE without setting an error here.
    if (!s) return FALSE;
    s->owner = info->hwndParent;
    // The input-panel button appears only on a Pocket PC, unless SHCMBF_HIDESIPBUTTON is given.
    s->sip_button = Device::current()->profile().platform == PlatformProfile::Platform::PocketPC &&
                    !(info->dwFlags & SHCMBF_HIDESIPBUTTON);
    if (resource) {
        for (const MenuBarButtonResource& r : resource->buttons) {
            controls::BarButton b{r.image, r.command, r.state, r.style, 0, r.text};
            // A button with popup items or drop-down style gets its own menu, possibly empty, kept
            // in own_menus for WM_DESTROY.
            if (!r.popup.empty() || b.dropdown()) {
                const HMENU popup = controls::make_menu(r.popup);
                s->own_menus.push_back(popup);
                b.data = popup;
            }
            s->buttons.push_back(std::move(b));
        }
    }
    if (info->nBmpId) controls::add_bitmap(*s, info->hInstRes, info->nBmpId);
    // The soft keys are taken from the start. Back is taken only after SHCMBM_OVERRIDEKEY asks for
    // it.
    controls::take_keys(bar, false);
    // A dialog making its bar in WM_INITDIALOG shows it when it shows itself; a hidden
    // owner shows it when it shows.
    if (!(info->dwFlags & SHCMBF_HIDDEN) && !show_with_dialog(info->hwndParent, bar)) {
        // A visible owner gets its bar shown without activation. Otherwise the bar waits to be
        // shown with the owner.
        if (is_window_visible(info->hwndParent))
            show_window(bar, SW_SHOWNA);
        else
            controls::wait_for_owner(bar);
    }
    info->hwndMB = bar;
    return TRUE;
}

}  // namespace ce
