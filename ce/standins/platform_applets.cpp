// \Windows\cplmain.cpl: the platform's own settings applets. "Buttons" carries the
// icon other Buttons applets borrow (asked for without CPL_INIT, as they do); "Power"
// is a two-page sheet that stores nothing; every other applet is a full-screen dialog
// titled and labelled with its name. A double-click on an applet already open brings
// its window to the front.
#include <map>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/propsheet.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "gdi/style.h"
#include "standins_internal.h"

namespace ce::standins {
namespace {

// Resource ids of the two group icons installed with the module; each Applet names one of them.
constexpr int kAppletIcon = 100;
constexpr int kButtonsIcon = 101;

// One row of the applet table: `name` is shown in the list and also titles the applet's dialog,
// `info` is its one-line description.
struct Applet {
    const char16_t* name;
    const char16_t* info;
    int icon;
};

// An applet's position here is its index everywhere else: CPL_NEWINQUIRE's lData and the key in
// Module::open. Counting Buttons 0, Input 1, Sounds 2 gives Power 3, which kPower must match.
constexpr Applet kApplets[] = {
    {u"Buttons", u"Program the hardware buttons", kButtonsIcon},
    {u"Input", u"Input methods and options", kAppletIcon},
    {u"Sounds", u"Volume and sounds", kAppletIcon},
    {u"Power", u"Battery and power saving", kAppletIcon},
    {u"Memory", u"Storage and program memory", kAppletIcon},
    {u"Clock", u"Time, date and alarms", kAppletIcon},
    {u"Backlight", u"Screen backlight", kAppletIcon},
    {u"About", u"Device information", kAppletIcon},
};
constexpr LONG kPower = 3;

// The module's state in one process.
struct Module {
    // Set at DLL_PROCESS_ATTACH; icons, dialogs and the property sheet are all created from it.
    Instance instance = 0;
    std::map<int, HICON> icons;  // by resource id, loaded on first inquiry
    std::map<LONG, HWND> open;   // applet index -> its window while it runs
};
const ProcessLocal<Module> module;

// operator[] adds a null entry the first time an id is asked for, so each icon is loaded once; a
// load that returns null is tried again on the next call.
HICON icon(int id) {
    HICON& h = module->icons[id];
    if (!h) h = load_icon(module->instance, id);
    return h;
}

BOOL named_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            // lparam is the applet index that run_named passes to dialog_box_indirect_param, so a
            // later double-click on the same applet finds this window.
            module->open[LONG(lparam)] = hwnd;
            SHINITDLGINFO full{SHIDIM_FLAGS, hwnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
            sh_init_dialog(&full);
            return TRUE;
        }
        case WM_COMMAND:
            // Done and Cancel both close the dialog with their own id; other commands are
            // swallowed.
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) end_dialog(hwnd, LOWORD(wparam));
            return TRUE;
        case WM_PAINT:
            style::paint_window(hwnd, paint_titled_page);
            return TRUE;
        case WM_DESTROY:
            // The entry is found by window rather than index; FALSE lets default handling
            // continue.
            std::erase_if(module->open, [&](const auto& e) { return e.second == hwnd; });
            return FALSE;
        default:
            return FALSE;
    }
}

// The Power sheet's pages: "Battery" and "Advanced", under a band titled "Power".
constexpr int kTurnOff = 1001, kIdleTime = 1002;

// A page is titled with its sheet's caption.
void paint_power_page(HWND hwnd, HDC dc) { paint_titled(hwnd, dc, get_window_text(get_parent(hwnd))); }

BOOL power_page_proc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // Both Power pages use this procedure, but only Advanced has the combo box, so the
            // Battery page skips the list and the checkbox.
            if (HWND idle = get_dlg_item(hwnd, kIdleTime)) {
                for (const char16_t* text : {u"1 minute", u"2 minutes", u"3 minutes", u"4 minutes", u"5 minutes"})
                    send_message(idle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
                // Index 2 selects the third string, "3 minutes".
                send_message(idle, CB_SETCURSEL, 2, 0);
                send_dlg_item_message(hwnd, kTurnOff, BM_SETCHECK, BST_CHECKED, 0);
            }
            return TRUE;
        case WM_PAINT:
            style::paint_window(hwnd, paint_power_page);
            return TRUE;
        default:
            return FALSE;
    }
}

// PSCB_INITIALIZED arrives once the sheet window exists, so a double-click while the sheet runs
// can bring it forward.
int remember_sheet(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) module->open[kPower] = sheet;
    return 0;
}

void run_power() {
    // The caption band's pixel height plus an 8-pixel gap is turned into vertical dialog units at
    // 8 units per 12 pixels; a 26-pixel caption gives (26 + 8) * 8 / 12 = 22.
    const int top = (style::caption_height() + 8) * 8 / 12;  // dialog units below the band
    DialogTemplate battery;
    battery.title = u"Battery";
    battery.items.push_back(
        DialogItem{WC_STATIC, u"Main battery: 100%", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, top, 140, 10});
    DialogTemplate advanced;
    advanced.title = u"Advanced";
    advanced.items.push_back(DialogItem{WC_BUTTON, u"Turn off device if not used for", kTurnOff,
                                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 6, top, 140, 10});
    advanced.items.push_back(DialogItem{WC_COMBOBOX, u"", kIdleTime,
                                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 18,
                                        top + 14, 60, 70});
    PROPSHEETPAGE pages[2];
    for (PROPSHEETPAGE& p : pages) {
        p.dwFlags = PSP_DLGINDIRECT;
        p.hInstance = module->instance;
        p.pfnDlgProc = power_page_proc;
    }
    pages[0].pResource = &battery;
    pages[1].pResource = &advanced;
    PROPSHEETHEADER header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.hInstance = module->instance;
    header.pszCaption = u"Power";
    header.nPages = 2;
    header.ppsp = pages;
    header.pfnCallback = remember_sheet;
    // The sheet is modal, so the Power entry is erased only after it closes.
    property_sheet(&header);
    module->open.erase(kPower);
}

// The index was already checked against the table by CPL_DBLCLK.
void run_named(LONG index) {
    const std::u16string name = kApplets[index].name;
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.title = name;
    const int below_band = (style::caption_height() + 8) * 8 / 12;  // dialog units
    t.items.push_back(DialogItem{WC_STATIC, name, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, below_band, 140, 10});
    // Passing the index as the init parameter ties this dialog to its slot in Module::open.
    dialog_box_indirect_param(module->instance, &t, 0, named_proc, index);
}

// Answers the control panel's messages; CPL_INIT reports success with a nonzero value, while
// inquiry and double-click report success with 0 and failure with 1.
LONG applets(HWND, UINT message, LPARAM first, LPARAM second) {
    constexpr LONG count = LONG(std::size(kApplets));
    switch (message) {
        case CPL_INIT:
            return 1;
        case CPL_GETCOUNT:
            return count;
        case CPL_NEWINQUIRE: {
            auto* info = reinterpret_cast<NEWCPLINFO*>(second);
            // An index outside the table or a null info pointer reports failure without touching
            // the struct.
            if (first < 0 || first >= count || !info) return 1;
            const Applet& a = kApplets[first];
            *info = NEWCPLINFO{};
            info->dwSize = sizeof(NEWCPLINFO);
            info->lData = LONG(first);
            info->hIcon = icon(a.icon);
            std::u16string_view(a.name).copy(info->szName, std::size(info->szName) - 1);
            std::u16string_view(a.info).copy(info->szInfo, std::size(info->szInfo) - 1);
            return 0;
        }
        case CPL_DBLCLK: {
            if (first < 0 || first >= count) return 1;
            // An applet already running is shown and raised; otherwise it opens, and the call
            // returns only when it closes.
            if (auto open = module->open.find(LONG(first)); open != module->open.end()) {
                show_window(open->second, SW_SHOW);
                set_foreground_window(open->second);
                return 0;
            }
            if (first == kPower)
                run_power();
            else
                run_named(LONG(first));
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

void install_platform_applets(Device& device) {
    DllImage image;
    image.entry = [](Instance instance, DWORD reason) {
        // The instance is kept for the whole process; on detach every cached icon is destroyed and
        // the cache emptied.
        if (reason == DLL_PROCESS_ATTACH) module->instance = instance;
        if (reason == DLL_PROCESS_DETACH && module.exists()) {
            for (const auto& [id, h] : module->icons) destroy_icon(h);
            module->icons.clear();
        }
        return TRUE;
    };
    image.exports["CPlApplet"] = export_proc(&applets);
    // Both group icons are drawn by applet_icon; only Buttons uses id 101.
    image.resources[{RT_GROUP_ICON, kAppletIcon}] = applet_icon(false);
    image.resources[{RT_GROUP_ICON, kButtonsIcon}] = applet_icon(true);
    device.install_dll(kPlatformAppletsPath, std::move(image));
}

}  // namespace ce::standins
