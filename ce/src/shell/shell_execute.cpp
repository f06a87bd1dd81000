// Opening programs and shortcuts, and full-screen dialog set-up.
#include <optional>

#include "ce/device_path.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "shell/shell_command.h"
#include "system/system_area.h"

namespace ce {

namespace {

BOOL fail(DWORD error) {
    set_last_error(error);
    return FALSE;
}

bool is_shortcut(std::u16string_view path) {
    return path.size() >= 4 && equal_no_case(path.substr(path.size() - 4), u".lnk");
}

// Only spaces are trimmed, not tabs. One pair of quotes is removed, and only when it encloses the
// whole text.
std::u16string unquote(std::u16string_view s) {
    while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
    return std::u16string(s);
}

}  // namespace

BOOL shell_execute_ex(SHELLEXECUTEINFO* info) {
    Device* d = Device::current();
    if (!d) return FALSE;
    // A missing or empty file fails before any of the output fields are written.
    if (!info || !info->lpFile || !*info->lpFile) return fail(ERROR_INVALID_PARAMETER);
    info->hProcess = 0;
    // SE_ERR_FNF stays as the result whenever the start below fails.
    info->hInstApp = SE_ERR_FNF;
    // A null or empty verb means open. Any other verb than "open", in any case, fails with no
    // association.
    if (info->lpVerb && *info->lpVerb && !equal_no_case(info->lpVerb, u"open")) {
        info->hInstApp = SE_ERR_NOASSOC;
        return fail(ERROR_NO_ASSOCIATION);
    }
    DeviceCore& c = d->core();
    std::u16string file = unquote(info->lpFile);
    // Parameters reach the program as given, quotes included.
    std::u16string params = info->lpParameters ? std::u16string(info->lpParameters) : std::u16string();
    if (is_shortcut(file)) {
        std::u16string target = sh_get_shortcut_target(file);
        if (!target.empty()) {
            shell::Command cmd = shell::split_command(target);
            file = cmd.program;
            // The shortcut's own arguments come first, then the caller's, joined by one blank.
            // Target arguments "-a" and parameters "x" give "-a x".
            if (!cmd.arguments.empty()) params = params.empty() ? cmd.arguments : cmd.arguments + u" " + params;
        }
        // An unreadable shortcut is started as it is, which fails and is traced.
    }
    const bool keep = info->fMask & SEE_MASK_NOCLOSEPROCESS;
    ProcessInformation pi;
    DWORD pid = start_process(c, shell::resolve_program(c, file), params, sys::caller_pid(), keep ? &pi : nullptr);
    if (!pid) return FALSE;
    if (keep) {
        // The caller gets no thread handle, so its entry is removed. The object is moved out, and
        // because it is declared before the lock guard its last reference drops only after the
        // lock is released.
        std::shared_ptr<KernelObject> thread;  // released after the lock
        std::lock_guard lk(c.mu);
        if (auto it = c.handles.find(pi.thread); it != c.handles.end()) {
            thread = std::move(it->second.object);
            c.handles.erase(it);
        }
        info->hProcess = pi.process;
    }
    info->hInstApp = 33;
    return TRUE;
}

BOOL sh_init_dialog(SHINITDLGINFO* info) {
    Device* d = Device::current();
    if (!d) return FALSE;
    // The flags are read only when the mask says they are set, and only for a live window.
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !is_window(info->hDlg)) return fail(ERROR_INVALID_PARAMETER);
    const DWORD f = info->dwFlags;
    const HWND dlg = info->hDlg;
    if (f & SHIDIF_SIPDOWN) sip_show_im(SIPF_OFF);
    if (f & SHIDIF_DONEBUTTON)
        set_window_long(dlg, GWL_EXSTYLE, get_window_long(dlg, GWL_EXSTYLE) | LONG_PTR(WS_EX_CAPTIONOKBTN));
    std::optional<RECT> r;
    // When several size flags are set, the first match wins in this order. Bottom becomes the full
    // screen height, so the bottom bar is covered. The input panel is ignored here, and SIZEDLG
    // alone subtracts it when it is shown.
    if (f & SHIDIF_FULLSCREENNOMENUBAR) {
        r = work_area(*d, false);
        r->bottom = screen_info(*d).height;
    } else if (f & SHIDIF_SIZEDLGFULLSCREEN) {
        r = work_area(*d, false);
    } else if (f & SHIDIF_SIZEDLG) {
        r = work_area(*d, true);
    }
    // With none of the size flags set, the dialog keeps its place and size.
    if (r) move_window(dlg, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
    return TRUE;
}

}  // namespace ce
