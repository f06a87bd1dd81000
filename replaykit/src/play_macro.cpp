// Playing a macro: its file read whole through the device's files, the application it
// was recorded on brought up, then the taps sent at their recorded pace.
#include <algorithm>
#include <vector>

#include "ce/files.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "engine/stylus_units.h"
#include "macro_session.h"

namespace {

// The application comes up before the first tap.
constexpr ce::DWORD kLaunchSettleMs = 1000;
// No macro file is this large (a million taps); a larger one is not one.
constexpr ce::DWORD kMaxMacroFileBytes = 16u << 20;
// Held by the copy that plays: there is one stylus, so macros play one at a time.
constexpr char16_t kPlayMutex[] = u"KoruReplaykitPlayMutex";

// The name inside the quotes the resident program puts around it; a bare name as it is.
std::u16string_view MacroName(std::u16string_view command_line) {
    if (command_line.size() >= 2 && command_line.front() == u'"' && command_line.back() == u'"')
        return command_line.substr(1, command_line.size() - 2);
    return command_line;
}

bool ReadWhole(const std::u16string& path, std::vector<std::uint8_t>& bytes) {
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_READ, 0, ce::OPEN_EXISTING, 0);
    if (file == ce::INVALID_HANDLE_VALUE) return false;
    const ce::DWORD size = ce::get_file_size(file, nullptr);
    ce::DWORD read = 0;
    bool ok = size <= kMaxMacroFileBytes;
    if (ok) {
        bytes.resize(size);
        ok = ce::read_file(file, bytes.data(), size, &read) && read == size;
    }
    ce::close_handle(file);
    return ok;
}

// A pause of 0xFFFFFFFF would be a wait for ever: the playback would never end, its
// stylus might stay down, and every later macro would wait behind it. No recording
// holds one (it would take 49 days between two touches), so such a file is damaged.
bool HasEndlessPause(const MacroRecording& macro) {
    return std::any_of(macro.events.begin(), macro.events.end(), [](const MacroEvent& event) {
        const auto* delay = std::get_if<DelayEvent>(&event);
        return delay && delay->pause_ms == ce::INFINITE;
    });
}

bool LaunchTarget(const std::u16string& target) {
    if (target.empty()) return true;
    if (target == u"Today") {
        const ce::HWND desktop = ce::find_window(u"DesktopExplorerWindow", u"Desktop");
        return desktop && ce::set_foreground_window(desktop);
    }
    ce::SHELLEXECUTEINFO info;
    info.lpVerb = u"open";
    info.lpFile = target.c_str();
    return ce::shell_execute_ex(&info);
}

// The stylus's turn: waits while another copy plays (a copy that ended meanwhile hands
// its turn on). Released when it goes out of scope.
class PlayTurn {
public:
    PlayTurn() : mutex_(ce::create_mutex(ce::FALSE, kPlayMutex)) {
        if (mutex_) ce::wait_for_single_object(mutex_, ce::INFINITE);
    }
    ~PlayTurn() {
        if (!mutex_) return;
        ce::release_mutex(mutex_);
        ce::close_handle(mutex_);
    }
    PlayTurn(const PlayTurn&) = delete;
    PlayTurn& operator=(const PlayTurn&) = delete;

private:
    ce::HANDLE mutex_;
};

}  // namespace

bool LoadMacro(MacroSession& session, std::u16string_view command_line) {
    session.Clear();
    const std::u16string path = MacroFilePath(MacroName(command_line), u"rkm");
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !ReadWhole(path, bytes)) return false;
    std::optional<MacroRecording> recording = ReadMacroFile(bytes);
    if (!recording || HasEndlessPause(*recording)) return false;
    session.Recording() = std::move(*recording);
    return true;
}

bool PlayMacro(MacroSession& session, std::u16string_view command_line) {
    if (!LoadMacro(session, command_line)) return false;
    const PlayTurn turn;
    const MacroRecording& macro = session.Recording();
    if (!LaunchTarget(macro.target)) return false;
    ce::sleep(kLaunchSettleMs);
    const TapEvent* last_tap = nullptr;
    for (const MacroEvent& event : macro.events) {
        if (const auto* delay = std::get_if<DelayEvent>(&event)) {
            ce::sleep(delay->pause_ms);
            continue;
        }
        const TapEvent& tap = std::get<TapEvent>(event);
        if (!(tap.flags & ce::TOUCH_SAMPLE_VALID)) continue;
        const bool down = tap.flags & ce::TOUCH_SAMPLE_DOWN;
        engine::stylus::SendAt(down ? ce::MOUSEEVENTF_LEFTDOWN : ce::MOUSEEVENTF_LEFTUP, tap.x, tap.y);
        last_tap = &tap;
    }
    // A stylus left down would hold the next touch: a macro cut short lifts it.
    if (last_tap && (last_tap->flags & ce::TOUCH_SAMPLE_DOWN))
        engine::stylus::SendAt(ce::MOUSEEVENTF_LEFTUP, last_tap->x, last_tap->y);
    return true;
}

void PlayMacroFromCommandLine(std::u16string_view command_line) {
    MacroSession session;
    PlayMacro(session, command_line);
}
