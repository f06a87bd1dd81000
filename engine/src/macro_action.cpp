// The macro kind's two steps, both through the installed macro recorder: recording a
// new macro (the set-up) and playing the macro (the execute step).
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "engine/macro_recorder.h"
#include "engine/named_actions.h"
#include "engine/reg_key.h"
#include "engine/shared_buffer.h"
#include "utility/language_table.h"
#include "utility/suite_utils.h"

namespace engine {

namespace {

// The name is read into a cleared buffer of the exchange buffer's size, short of its
// last character, so it always ends in a terminator.
constexpr ce::DWORD kNameReadBytes = kExchangeBufferSize - sizeof(char16_t);
constexpr char16_t kNotInstalled[] =
    u"The macro recorder is not installed. Install Replaykit on this device and try again.";

// The recorder's program file, or empty when it is not installed: no folder recorded,
// or no program in it (removed by hand, or a folder on a card taken out).
std::u16string recorder_program() {
    const RegKey recorder(RegKey(ce::HKEY_LOCAL_MACHINE), kRecorderProductKey, RegKey::kOpen);
    std::u16string folder;
    if (!recorder.GetString(kRecorderFolderValue, &folder, kPathValueLimitBytes)) return {};
    std::u16string program = folder + u"\\" + kRecorderProgramFile;
    const ce::DWORD attributes = ce::get_file_attributes(program);
    if (attributes == ce::INVALID_FILE_ATTRIBUTES || (attributes & ce::FILE_ATTRIBUTE_DIRECTORY)) return {};
    return program;
}

bool open(const std::u16string& file, const char16_t* parameters, ce::DWORD mask = 0) {
    ce::SHELLEXECUTEINFO info;
    info.fMask = mask;
    info.lpVerb = u"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters;
    const bool opened = ce::shell_execute_ex(&info);
    if (opened && info.hProcess) ce::close_handle(info.hProcess);
    return opened;
}

// The application the macro is recorded for comes to the front.
void bring_up(const AppIdentity& app) {
    if (!app.link.empty()) {
        open(app.link, nullptr, ce::SEE_MASK_NOCLOSEPROCESS);
    } else if (app.name == kTodayAppName) {
        if (const ce::HWND desktop = ce::find_window(u"DesktopExplorerWindow", u"Desktop"))
            ce::set_foreground_window(desktop);
    }
}

// Waits on `end` for the recorder's round to end and takes the name it reports; empty
// when nothing was recorded.
std::u16string await_recorded_name(ce::HANDLE end) {
    ce::wait_for_single_object(end, ce::INFINITE);
    const SharedBuffer buffer(kExchangeBufferName, kExchangeBufferSize);
    char16_t name[kExchangeBufferSize / sizeof(char16_t)] = {};
    if (!buffer.Read(name, kNameReadBytes)) return {};
    return name;
}

}  // namespace

bool MacroAction::Configure(const AppIdentity& app) {
    const std::u16string program = recorder_program();
    if (program.empty()) {
        ce::message_box(ce::get_foreground_window(), kNotInstalled,
                        LanguageTable::instance().lookup(u"IDS_APP_NAME", u"Keyloom"), ce::MB_OK);
        return false;
    }
    // The user records on the application itself: the set-up steps aside meanwhile.
    const ce::HWND front = ce::get_foreground_window();
    const ce::HWND parent = front ? ce::get_parent(front) : 0;
    for (ce::HWND window : {front, parent})
        if (window) ce::show_window(window, ce::SW_HIDE);
    bring_up(app);
    bool recorded = false;
    // A round that ended while nobody waited (the recorder started by hand) left the
    // event set: cleared before the start, the wait ends with the round asked for here.
    const ce::HANDLE end = ce::create_event(ce::FALSE, ce::FALSE, kRecorderEndEvent);
    if (end) ce::reset_event(end);
    if (open(program, nullptr) && end) {
        std::u16string name = await_recorded_name(end);
        recorded = !name.empty();
        if (recorded) SetName(std::move(name));
    }
    if (end) ce::close_handle(end);
    for (ce::HWND window : {parent, front}) {
        if (!window) continue;
        ce::show_window(window, ce::SW_SHOW);
        ce::set_foreground_window(window);
    }
    return recorded;
}

void MacroAction::Execute() {
    const std::u16string program = recorder_program();
    if (program.empty()) return;
    const std::u16string parameters = u"\"" + Name() + u"\"";
    open(program, parameters.c_str());
}

}  // namespace engine
