// Start-up: the single-instance test, the hand-over of a press to the resident copy,
// and the resident copy's run and end.
#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "engine/device_profile.h"
#include "engine/resident_switch.h"
#include "key_hook_manager.h"
#include "keyloomd/keyloomd.h"
#include "padkit/module_notify.h"
#include "padkit/padkit_client.h"
#include "resident_dialog.h"
#include "utility/language_table.h"
#include "utility/suite_utils.h"

using engine::DeviceProfile;

namespace keyloomd {
namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// How long a copy waits for the resident copy to record its window, and how often it
// looks.
constexpr ce::DWORD kResidentWaitMs = 2000;
constexpr ce::DWORD kResidentPollMs = 50;

// Sends the press to the resident window and waits until it was handled. When the
// recorded value names no window of a running buttons.exe (damaged by another program,
// or not written yet by a copy still starting), the resident copy is asked to record its
// window again (it does on every reload) and the press waits for it a while; a press
// is never sent to another program's window. False when no resident window came.
bool ForwardPress(ce::DWORD code) {
    ce::HWND window = engine::RunningResidentWindow();
    if (!window) {
        padkit::Client().NotifyOtherModule(padkit::MODULE_BUTTONS, padkit::NOTIFY_RELOAD);
        for (ce::DWORD waited = 0; !window && waited < kResidentWaitMs; waited += kResidentPollMs) {
            ce::sleep(kResidentPollMs);
            window = engine::RunningResidentWindow();
        }
    }
    if (!window) return false;
    ce::send_message(window, ce::WM_HOTKEY, code, 0);
    return true;
}

// The single-copy mutex, made by this copy and held; 0 when it existed already.
ce::HANDLE MakeResidentMutex() {
    const ce::HANDLE mutex = ce::create_mutex(ce::TRUE, kMutexName);
    if (mutex && ce::get_last_error() == ce::ERROR_ALREADY_EXISTS) {
        ce::close_handle(mutex);
        return 0;
    }
    return mutex;
}

}  // namespace

ce::DWORD ParseKeyCode(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
        HexDigit(text.size() > 2 ? text[2] : 0) >= 0)
        text.remove_prefix(2);
    ce::DWORD code = 0;
    for (char16_t c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        code = code * 16 + ce::DWORD(digit);
    }
    return code;
}

std::u16string LanguageFilePath(ce::HINSTANCE instance) {
    std::u16string folder;
    if (instance) {
        folder = ce::get_module_file_name(instance);
        const std::size_t slash = folder.rfind(u'\\');
        folder.resize(slash == std::u16string::npos ? 0 : slash);
    }
    const auto lang = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, kLanguageKey, kLanguageValue, kPathValueLimitBytes);
    return folder + u"\\" + lang.value_or(u"") + u".lng";
}

int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, std::u16string_view command_line, int) {
    const ce::DWORD code = ParseKeyCode(command_line);
    // Let go at once when the mutex exists: the press may wait a while for the resident
    // window, and a resident copy that ends meanwhile must leave the way free for the
    // next one. No window coming, the mutex may have been only another program's look
    // at it as the last resident copy ended: this copy then tries once more to be the
    // resident one, so a start never ends with no resident copy at all.
    ce::HANDLE mutex = MakeResidentMutex();
    if (!mutex) {
        if (ForwardPress(code)) return 0;
        mutex = MakeResidentMutex();
        if (!mutex) return 0;
    }
    // A missing file leaves the built-in English texts in force.
    LanguageTable::instance().load(LanguageFilePath(instance));
    ce::dialog_box_param(instance, kResidentDialogId, 0, &ResidentDialog::Proc, ce::LPARAM(code));
    KeyHookManager::Destroy();
    DeviceProfile::Destroy();
    LanguageTable::release();
    ce::close_handle(mutex);
    return 0;
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int show) {
        return WinMain(instance, 0, command_line, show);
    };
    program.imports = {std::u16string(padkit::kPadkitPath)};
    program.resources[{ce::RT_DIALOG, kResidentDialogId}] = ResidentDialog::Template();
    return program;
}

void install(ce::Device& device) { device.install_program(kProgramPath, image()); }

}  // namespace keyloomd
