// One run's macro: what a recording gathers from the touch hook (taps and the pauses
// between them, the application it was recorded on) or what a macro file gave, and
// the exchange buffer through which the recorder reports a recorded macro's name.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"
#include "ce/window.h"
#include "engine/shared_buffer.h"
#include "replaykit/macro_file.h"
#include "touch_hook.h"

// The stop square's side in pixels; it stands in the middle of the screen.
inline constexpr int kStopSquareSide = 10;

class MacroSession final : public TouchListener {
public:
    MacroSession();

    // Forgets the events and the target, and the time of the last sample, so a
    // recording never begins with a pause.
    void Clear();
    // The application in front becomes the target: "Today" for the desktop, else its
    // program file; empty when there is no window in front.
    void CaptureTarget();
    // The stop square for the screen as it is now (placed again when the screen
    // turns): its samples are not recorded.
    void PlaceStopSquare();
    ce::POINT StopSquare() const {
        const Corner corner = stop_square_.load();
        return {corner.x, corner.y};
    }

    // A pen-down or pen-up (on the driver's thread, while the recording pointer names
    // this session): a pause of more than 20 ms since the last one is recorded first.
    void OnTouch(int x, int y, ce::DWORD flags) override;

    MacroRecording& Recording() { return recording_; }
    // Writes `name` into the exchange buffer; false when that failed.
    bool Report(std::u16string_view name);

private:
    MacroRecording recording_;
    std::optional<ce::DWORD> previous_tick_;
    // Placed on the user-interface thread, read by the driver's. Aligned to its size,
    // the pair is read and written whole without a lock on every compiler.
    struct alignas(8) Corner {
        ce::LONG x = 0;
        ce::LONG y = 0;
    };
    std::atomic<Corner> stop_square_{Corner{}};
    engine::SharedBuffer buffer_;
};

// A macro's name as a file name of the recorder's folder: not empty, at most 258
// characters, no control character and none of \ / : * ? " < > |.
bool IsMacroName(std::u16string_view name);
// The recorder's folder, "\", the name, ".", the extension; empty when the name is not
// a macro name or the path would be over 259 characters.
std::u16string MacroFilePath(std::u16string_view name, std::u16string_view extension);

// The recorder's steps, as the program runs them (replaykit/replaykit.h). The events
// and the mutex are named in engine/macro_recorder.h.
// One recording: the prompt, the touch hook, the stop square, then SaveMacro. False
// when the prompt was refused, the panel could not be hooked or the square not shown.
bool RecordMacro(MacroSession& session);
// The naming dialog, the macro file, its shortcut and the reported name. Cancel saves
// nothing and reports the empty name, and counts as done (true).
bool SaveMacro(MacroSession& session);
// Reads the macro named by the command line (quotes around it are dropped).
bool LoadMacro(MacroSession& session, std::u16string_view command_line);
// LoadMacro, the target brought up, then the events played at their pace.
bool PlayMacro(MacroSession& session, std::u16string_view command_line);
void PlayMacroFromCommandLine(std::u16string_view command_line);
// Records until a round fails or the Stop event comes; a later start without a macro
// name asks for another round (Run). Every round ends with the End event, after the
// name (empty when nothing was saved) is in the exchange buffer.
void RunResidentRecorder();
