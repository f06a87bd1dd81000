// The control panel's way in: CPlApplet serves one applet, the Buttons applet.
#include <algorithm>
#include <memory>
#include <new>

#include "ce/process_local.h"
#include "padkit/button_mapping_applet.h"
#include "padkit/padkit.h"

namespace padkit {
namespace {

// One table per module. It holds the applet that CPL_INIT creates and CPL_EXIT destroys, plus the
// page handle that DialogBase writes while the dialog runs.
struct AppletTable {
    std::unique_ptr<ButtonMappingApplet> applet;
    ce::HWND page = 0;  // the running page's window, 0 when none runs
};

constexpr ce::ModuleLocal<AppletTable> applets;

// Copies `text` into a field of `size` characters, cut to leave its terminator.
void copy_text(std::u16string_view text, char16_t* field, std::size_t size) {
    // Precondition: size must be at least 1. Example: "Buttons" copied into a 5-character field
    // becomes "Butt" followed by its terminator.
    const std::size_t n = std::min(text.size(), size - 1);
    text.copy(field, n);
    field[n] = u'\0';
}

}  // namespace

ce::LONG CPlApplet(ce::HWND, ce::UINT message, ce::LPARAM first, ce::LPARAM second) {
    AppletTable& table = applets.get();
    ButtonMappingApplet* applet = table.applet.get();
    switch (message) {
        case ce::CPL_INIT:
            // A repeated CPL_INIT keeps the existing applet. A failed nothrow allocation leaves
            // the pointer null, and returning 0 refuses the load.
            if (!applet) table.applet.reset(new (std::nothrow) ButtonMappingApplet(module_instance()));
            return table.applet ? 1 : 0;
        case ce::CPL_GETCOUNT:
            return 1;
        case ce::CPL_DBLCLK:
            // The second parameter must be the lData of 0 that CPL_NEWINQUIRE hands out.
            if (second != 0 || !applet) return 0;
            // A second double-click while the page is open brings that window forward instead of
            // opening another.
            if (table.page) {
                ce::show_window(table.page, ce::SW_SHOW);
                ce::set_foreground_window(table.page);
                return 0;
            }
            applet->DoModal(0, &table.page);
            // Cleared after the modal loop, so the next double-click opens a new page.
            table.page = 0;
            return 0;
        case ce::CPL_STOP:
            // Only applet index 0 exists, as CPL_GETCOUNT reports 1.
            if (first == 0 && applet) applet->Stop();
            return 0;
        case ce::CPL_EXIT:
            table.applet.reset();
            return 0;
        case ce::CPL_NEWINQUIRE: {
            auto* info = reinterpret_cast<ce::NEWCPLINFO*>(second);
            if (first != 0 || !applet || !info) return 0;
            *info = ce::NEWCPLINFO{};
            info->dwSize = sizeof(ce::NEWCPLINFO);
            info->lData = 0;
            info->hIcon = applet->GetIcon();
            copy_text(applet->Name(), info->szName, std::size(info->szName));
            copy_text(applet->Info(), info->szInfo, std::size(info->szInfo));
            return 0;
        }
        case ce::CPL_IDNAME:
            // The caller's buffer is taken to hold 32 characters, so the id name is cut to 31 plus
            // its terminator.
            if (first == 0 && applet && second) copy_text(applet->IdName(), reinterpret_cast<char16_t*>(second), 32);
            return 0;
        default:
            return 0;
    }
}

}  // namespace padkit
