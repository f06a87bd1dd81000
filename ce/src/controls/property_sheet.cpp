// property_sheet: the sheet is a dialog of the "Dialog" class sized to the work area
// with the title-bar OK; its tab control (TCS_BOTTOM) runs along the bottom and the
// page in front fills the rest. What the sheet knows lives on property_sheet's stack
// for the length of the modal run, reached through the sheet's DWL_USER.
#include <vector>

#include "ce/kernel.h"
#include "ce/propsheet.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"

namespace ce {
namespace {

// Runs a modal property sheet. property_sheet checks the header and turns each page record into a
// hidden child-dialog template, then runs the sheet dialog; start creates the tab control, lays it
// out, runs the program's callback, gives the sheet a menu bar and shows the start page. A page
// becomes a window only when it is first shown, so notify_page treats a page with no window as
// having no objection. A change of page, whether from a tab or from PSM_SETCURSEL, first asks the
// page in front through leave_current, and OK or Cancel ends the run through apply or reset.
constexpr int kTabId = 0x3020;
constexpr int kTabHeight = 22;

// One page: a copy of the caller's record and the template page_template made from it; hwnd stays
// 0 until show_page first creates the page.
struct Page {
    // The address of this copy is the page dialog's init parameter. s.pages is filled before the
    // sheet runs and never grows afterwards, so that address stays put.
    PROPSHEETPAGE record;
    DialogTemplate dialog;  // as made: a hidden child dialog
    HWND hwnd = 0;
};

// current is the index of the page in front, and stays -1 until show_page first succeeds.
struct Sheet {
    const PROPSHEETHEADER* header = nullptr;
    std::vector<Page> pages;
    HWND tab = 0;
    int current = -1;
};

// Null before start stores the Sheet and after WM_DESTROY clears it; the checks that follow calls
// into program code rely on that.
Sheet* sheet_of(HWND hwnd) { return reinterpret_cast<Sheet*>(get_window_long(hwnd, DWL_USER)); }

// The page's template made into a child dialog; nullopt when it is missing.
std::optional<DialogTemplate> page_template(const PROPSHEETPAGE& p) {
    // A PSP_DLGINDIRECT page carries its own template. Any other page is looked up as a dialog
    // resource, and a resource holding something other than a DialogTemplate counts as missing.
    const DialogTemplate* t = p.pResource;
    if (!(p.dwFlags & PSP_DLGINDIRECT)) {
        const std::any* res = find_resource(p.hInstance, RT_DIALOG, p.pszTemplate);
        t = res ? std::any_cast<DialogTemplate>(res) : nullptr;
    }
    if (!t) return std::nullopt;
    DialogTemplate out = *t;
    // Caption, popup and visibility are stripped so the page sits hidden inside the sheet with no
    // frame of its own; the position is zeroed because page_area decides it.
    out.style = (out.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
    // This title is what start puts on the page's tab; without PSP_USETITLE the template's own
    // title stays.
    if (p.dwFlags & PSP_USETITLE) out.title = p.pszTitle ? p.pszTitle : u"";
    out.x = out.y = 0;
    return out;
}

// The client area less the tab strip at the bottom. A client 240 x 268 gives a page area ending at
// 246, and a client shorter than 22 gives an empty area rather than a negative height.
RECT page_area(HWND sheet) {
    RECT r;
    get_client_rect(sheet, &r);
    r.bottom = std::max(r.top, r.bottom - kTabHeight);
    return r;
}

// Puts the tab strip along the bottom and stretches every created page over the rest. Right and
// bottom are passed as width and height, which works because a client rectangle starts at 0,0.
void lay_out(HWND hwnd, Sheet& s) {
    RECT r;
    get_client_rect(hwnd, &r);
    move_window(s.tab, 0, r.bottom - kTabHeight, r.right, kTabHeight, TRUE);
    const RECT area = page_area(hwnd);
    for (const Page& p : s.pages)
        if (p.hwnd) move_window(p.hwnd, area.left, area.top, area.right, area.bottom, TRUE);
}

// A page with no window yet answers 0. Callers read that as no objection: leave_current lets the
// sheet move on, and apply counts the page as accepted.
LRESULT notify_page(HWND sheet, HWND page, UINT code, LPARAM lparam = 0) {
    if (!page) return 0;
    PSHNOTIFY n;
    n.hdr = NMHDR{sheet, 0, code};
    n.lParam = lparam;
    return send_message(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Asks the page in front whether it may be left; true when it may.
bool leave_current(HWND hwnd, Sheet& s) {
    if (s.current < 0) return true;
    // A non-zero answer to PSN_KILLACTIVE keeps the page in front.
    return notify_page(hwnd, s.pages[std::size_t(s.current)].hwnd, PSN_KILLACTIVE) == 0;
}

// Brings page `index` to the front, making it on its first show.
bool show_page(HWND hwnd, Sheet& s, int index) {
    // An index out of range fails without touching the page in front.
    if (index < 0 || index >= int(s.pages.size())) return false;
    Page& p = s.pages[std::size_t(index)];
    if (!p.hwnd) {
        // The page dialog gets its own record as its init parameter, and its procedure runs during
        // this call.
        p.hwnd = create_dialog_indirect_param(p.record.hInstance, &p.dialog, hwnd, p.record.pfnDlgProc,
                                              reinterpret_cast<LPARAM>(&p.record));
        // The page's own code may have destroyed the sheet while the page was being created. A
        // cleared DWL_USER shows that, and nothing more is touched.
        if (!p.hwnd || !sheet_of(hwnd)) return false;
        const RECT area = page_area(hwnd);
        move_window(p.hwnd, area.left, area.top, area.right, area.bottom, FALSE);
    }
    // The old page is hidden only after the new one has been told PSN_SETACTIVE. The tab is moved
    // with TCM_SETCURSEL, which sends no TCN_SELCHANGING back to the sheet.
    const int previous = s.current;
    s.current = index;
    send_message(s.tab, TCM_SETCURSEL, WPARAM(index), 0);
    notify_page(hwnd, p.hwnd, PSN_SETACTIVE);
    if (previous >= 0 && previous != index) show_window(s.pages[std::size_t(previous)].hwnd, SW_HIDE);
    show_window(p.hwnd, SW_SHOW);
    // Focus goes to the page's first tab stop; a page with none leaves the focus where it was.
    if (HWND first = get_next_dlg_tab_item(p.hwnd, 0, FALSE)) set_focus(first);
    return true;
}

// The page in front must first agree to be left, and then every page is sent PSN_APPLY in order;
// the first page that answers invalid stops the rest. With pages A, B and C, if B answers
// PSNRET_INVALID_NOCHANGEPAGE, C is not asked, B comes forward and the sheet stays open. A plain
// PSNRET_INVALID stays on the current page. The sheet ends with 1 only when every page accepts.
void apply(HWND hwnd, Sheet& s) {
    if (!leave_current(hwnd, s)) return;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const LRESULT r = notify_page(hwnd, s.pages[i].hwnd, PSN_APPLY, TRUE);
        if (r == PSNRET_INVALID_NOCHANGEPAGE) {
            show_page(hwnd, s, int(i));
            return;
        }
        if (r == PSNRET_INVALID) return;
    }
    end_dialog(hwnd, 1);
}

// Every created page hears PSN_RESET, none of them can refuse, and the sheet ends with 0.
void reset(HWND hwnd, Sheet& s) {
    for (const Page& p : s.pages) notify_page(hwnd, p.hwnd, PSN_RESET, TRUE);
    end_dialog(hwnd, 0);
}

// A dialog procedure hands a message result back through DWL_MSGRESULT, and returning TRUE makes
// the dialog manager use it.
BOOL answer(HWND hwnd, LRESULT result) {
    set_window_long(hwnd, DWL_MSGRESULT, result);
    return TRUE;
}

// The sheet reaches down to the menu bar: unless the program gave it a bar of its own,
// an empty one keeps the soft keys of the window behind from showing under it.
void give_bar(HWND sheet) {
    struct Search {
        HWND owner;
        bool found = false;
    } search{sheet};
    // The walk stops at the first window that is owned by the sheet and has the menu bar's class.
    enum_windows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            if (get_window(h, GW_OWNER) == s->owner && equal_no_case(get_class_name(h), kMenuBarClass)) s->found = true;
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    // A bar the program made is kept, for instance one made in the PSCB_INITIALIZED callback,
    // which start runs before this.
    if (search.found) return;
    SHMENUBARINFO bar;
    bar.hwndParent = sheet;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    sh_create_menu_bar(&bar);
}

BOOL start(HWND hwnd, Sheet& s) {
    // Stored first, so that messages arriving during the rest of start, including those from the
    // tab control and the pages, can find the Sheet.
    set_window_long(hwnd, DWL_USER, reinterpret_cast<LONG_PTR>(&s));
    // Full screen, with the Done button in the title bar; that button arrives as IDOK.
    SHINITDLGINFO full{SHIDIM_FLAGS, hwnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    sh_init_dialog(&full);
    // A stop for Tab: from the page's last item the keyboard goes on to the tabs.
    s.tab = create_window_ex(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_BOTTOM, 0, 0, 0, 0, hwnd,
                             HMENU(kTabId), s.header->hInstance, nullptr);
    for (const Page& p : s.pages) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        // Copied because the item takes a non-const pointer.
        std::u16string title = p.dialog.title;
        item.pszText = title.data();
        // Each tab is inserted at the current count, so the tabs come in page order.
        send_message(s.tab, TCM_INSERTITEM, WPARAM(send_message(s.tab, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
    }
    lay_out(hwnd, s);
    // The callback may create windows or destroy the sheet, hence the check after it.
    if ((s.header->dwFlags & PSH_USECALLBACK) && s.header->pfnCallback)
        s.header->pfnCallback(hwnd, PSCB_INITIALIZED, 0);
    if (!sheet_of(hwnd)) return FALSE;
    give_bar(hwnd);
    // A start page past the end falls back to the first: nStartPage 5 with three pages shows page
    // 0.
    const int first = int(s.header->nStartPage) < int(s.pages.size()) ? int(s.header->nStartPage) : 0;
    // If no page can be shown, the sheet ends at once with -1.
    if (!show_page(hwnd, s, first)) end_dialog(hwnd, -1);
    return FALSE;  // the page has the focus
}

BOOL sheet_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // lparam is the Sheet that property_sheet passed to dialog_box_indirect_param.
    if (message == WM_INITDIALOG) return start(hwnd, *reinterpret_cast<Sheet*>(lparam));
    Sheet* s = sheet_of(hwnd);
    // Messages that arrive before WM_INITDIALOG or after WM_DESTROY get default handling.
    if (!s) return FALSE;
    switch (message) {
        case WM_COMMAND:
            // IDOK comes from the Done button or from PSM_PRESSBUTTON.
            if (LOWORD(wparam) == IDOK)
                apply(hwnd, *s);
            else if (LOWORD(wparam) == IDCANCEL)
                reset(hwnd, *s);
            return TRUE;
        case WM_NOTIFY: {
            const auto* n = reinterpret_cast<const NMHDR*>(lparam);
            // Only the sheet's own tab control is handled; notifications from other windows go
            // unanswered.
            if (!n || n->hwndFrom != s->tab) return FALSE;
            // A TRUE result refuses the change, so the tab keeps its selection when the page in
            // front objects.
            if (n->code == TCN_SELCHANGING) return answer(hwnd, leave_current(hwnd, *s) ? FALSE : TRUE);
            // By now the tab control has already moved its selection, so the selection is read
            // back to pick the page.
            if (n->code == TCN_SELCHANGE) show_page(hwnd, *s, int(send_message(s->tab, TCM_GETCURSEL, 0, 0)));
            return TRUE;
        }
        case WM_ACTIVATE: {
            // The keyboard stays on the page in front or the tabs, else goes to the page's
            // first stop.
            if (LOWORD(wparam) == WA_INACTIVE || s->current < 0) return FALSE;
            const HWND page = s->pages[std::size_t(s->current)].hwnd;
            const HWND focus = get_focus();
            // Focus that is already on the page or on the tabs is left alone.
            if (focus && (is_child(page, focus) || focus == s->tab)) return TRUE;
            const HWND first = get_next_dlg_tab_item(page, 0, FALSE);
            set_focus(first ? first : page);
            return TRUE;
        }
        case WM_SETTINGCHANGE:
            // After a rotation the sheet is resized to the new screen, and the tab and pages are
            // laid out again.
            if (wparam == SETTINGCHANGE_ORIENTATION) {
                SHINITDLGINFO full{SHIDIM_FLAGS, hwnd, SHIDIF_SIZEDLGFULLSCREEN};
                sh_init_dialog(&full);
                lay_out(hwnd, *s);
            }
            return FALSE;
        case PSM_SETCURSEL: {
            const int index = int(wparam);
            if (index < 0 || index >= int(s->pages.size())) return answer(hwnd, FALSE);
            // Asking for the page already in front skips PSN_KILLACTIVE but still repeats
            // PSN_SETACTIVE.
            if (index != s->current && !leave_current(hwnd, *s)) return answer(hwnd, FALSE);
            return answer(hwnd, show_page(hwnd, *s, index));
        }
        case PSM_PRESSBUTTON:
            // Posted rather than handled here, so apply or reset runs after the sender's call has
            // returned; other buttons are ignored.
            if (wparam == PSBTN_OK || wparam == PSBTN_CANCEL)
                post_message(hwnd, WM_COMMAND, wparam == PSBTN_OK ? IDOK : IDCANCEL, 0);
            return answer(hwnd, 0);
        case PSM_GETTABCONTROL:
            return answer(hwnd, LRESULT(s->tab));
        case PSM_GETCURRENTPAGEHWND:
            return answer(hwnd, s->current < 0 ? 0 : LRESULT(s->pages[std::size_t(s->current)].hwnd));
        case PSM_INDEXTOHWND:
            // wparam is unsigned, so one comparison covers both ends; a page not yet shown gives
            // 0.
            return answer(hwnd, wparam < s->pages.size() ? LRESULT(s->pages[wparam].hwnd) : 0);
        case WM_DESTROY:
            // The Sheet does not outlive the run, so clearing the pointer lets the null checks
            // catch any late messages.
            set_window_long(hwnd, DWL_USER, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR property_sheet(const PROPSHEETHEADER* header) {
    // A header is accepted only if it has the exact size, holds its page records inline and has at
    // least one page.
    if (!header || header->dwSize != sizeof(PROPSHEETHEADER) || !(header->dwFlags & PSH_PROPSHEETPAGE) ||
        !header->ppsp || header->nPages == 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Sheet s;
    s.header = header;
    for (UINT i = 0; i < header->nPages; ++i) {
        const PROPSHEETPAGE& record = header->ppsp[i];
        // A record of the wrong size is treated like a missing template, and one bad page fails
        // the whole sheet before any window exists.
        auto dialog = record.dwSize == sizeof(PROPSHEETPAGE) ? page_template(record) : std::nullopt;
        if (!dialog) {
            set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
            return -1;
        }
        s.pages.push_back(Page{record, std::move(*dialog), 0});
    }
    DialogTemplate t;
    // The size is set later in start by sh_init_dialog.
    t.style = WS_POPUP | WS_CAPTION;
    t.title = header->pszCaption ? header->pszCaption : u"";
    // Returns the end_dialog code: 1 after OK, 0 after Cancel, and -1 when no page could be shown.
    return dialog_box_indirect_param(header->hInstance, &t, header->hwndParent, sheet_proc,
                                     reinterpret_cast<LPARAM>(&s));
}

}  // namespace ce
