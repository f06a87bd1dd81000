/*
 * Finds the button settings for the window in front. SettingsInFront uses the Today name when the
 * desktop is in front. Otherwise it turns the foreground window into its process's program file
 * and its title, and NameForegroundApp picks a lookup by settings name or by program file. When
 * that yields nothing, the database's default settings are used. The personal-information program
 * shows all its parts from one program file, so only their titles tell them apart.
 */
#include "foreground_app.h"

#include "ce/kernel.h"
#include "ce/text.h"
#include "ce/window.h"

using engine::ButtonSettingsDb;
using engine::kTodayAppName;
using engine::SettingsHandle;

namespace keyloomd {
namespace {

constexpr std::u16string_view kPimProgram = u"\\windows\\poutlook.exe";
// These are compared with the window title without regard to case. A title from that program that
// matches none of them gives no lookup, not a lookup by program file.
constexpr std::u16string_view kPimParts[] = {u"Calendar", u"Contacts", u"Tasks"};
constexpr std::u16string_view kMailTitle = u"Outlook E-mail";
constexpr char16_t kMessaging[] = u"Messaging";

// The settings of a window other than the desktop; empty when it names none.
SettingsHandle SettingsOfWindow(const ButtonSettingsDb& db, ce::HWND window) {
    ce::DWORD pid = 0;
    ce::get_window_thread_process_id(window, &pid);
    // A process id of 0, or a process that cannot be opened, gives empty settings, which
    // SettingsInFront then replaces with the defaults.
    const ce::HANDLE process = pid ? ce::open_process(0, ce::FALSE, pid) : 0;
    if (!process) return {};
    const std::u16string module = ce::get_module_file_name(process);
    ce::close_handle(process);
    const ForegroundApp app = NameForegroundApp(module, ce::get_window_text(window));
    switch (app.by) {
        case ForegroundApp::By::Name:
            return db.FindByName(app.text, true);
        case ForegroundApp::By::Module:
            return db.FindByModule(app.text);
        case ForegroundApp::By::Nothing:
            break;
    }
    return {};
}

}  // namespace

ForegroundApp NameForegroundApp(std::u16string_view module, std::u16string_view title) {
    if (ce::equal_no_case(module, kPimProgram)) {
        for (std::u16string_view part : kPimParts)
            if (ce::equal_no_case(title, part)) return {ForegroundApp::By::Name, std::u16string(part)};
        return {};
    }
    // The mail title must match exactly, case included, and maps to the Messaging settings
    // whichever program file shows the window.
    if (title == kMailTitle) return {ForegroundApp::By::Name, kMessaging};
    return {ForegroundApp::By::Module, std::u16string(module)};
}

bool DesktopInFront() {
    const ce::HWND desktop = ce::find_window(kDesktopClass, kDesktopTitle);
    // Without a desktop window, "nothing in front" must not pass for the desktop.
    return desktop && ce::get_foreground_window() == desktop;
}

SettingsHandle SettingsInFront(const ButtonSettingsDb& db) {
    SettingsHandle settings;
    if (DesktopInFront()) {
        settings = db.FindByName(kTodayAppName, true);
    } else if (const ce::HWND front = ce::get_foreground_window()) {
        settings = SettingsOfWindow(db, front);
    }
    return settings ? settings : db.GetDefaultSettings();
}

}  // namespace keyloomd
