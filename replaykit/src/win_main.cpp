#include "macro_session.h"
#include "replaykit/replaykit.h"
#include "touch_hook.h"

namespace replaykit {

int WinMain(ce::HINSTANCE, ce::HINSTANCE, std::u16string_view command_line, int) {
    // The driver is the program's for its whole life, loaded before anything else runs.
    LoadTouchDriver();
    if (command_line.empty())
        RunResidentRecorder();
    else
        PlayMacroFromCommandLine(command_line);
    return 0;
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int show) {
        return WinMain(instance, 0, command_line, show);
    };
    return program;
}

void install(ce::Device& device) { device.install_program(kProgramPath, image()); }

}  // namespace replaykit
