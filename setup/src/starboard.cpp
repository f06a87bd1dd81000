/*
 * Starts buttons.exe from this program's own folder, passes it the right soft key's code, and
 * exits at once. ButtonsPathBeside cuts the module path after its last backslash. WinMain launches
 * buttons.exe hidden through shell_execute_ex and only closes the process handle it gets back.
 * image wires WinMain in as the entry point, and install puts the program under a given folder.
 */
#include "setup/starboard.h"

#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/window.h"

namespace starboard {

std::u16string ButtonsPathBeside(std::u16string_view module_path) {
    const std::size_t slash = module_path.rfind(u'\\');
    // The folder keeps its trailing backslash, so \starboard.exe gives \buttons.exe; with no
    // backslash the folder is empty, not the whole name.
    const std::u16string_view folder = slash == std::u16string_view::npos ? std::u16string_view()
                                                                          : module_path.substr(0, slash + 1);
    return std::u16string(folder) + u"buttons.exe";
}

int WinMain(ce::HINSTANCE, ce::HINSTANCE, std::u16string_view, int) {
    const std::u16string buttons = ButtonsPathBeside(ce::get_module_file_name(0));
    ce::SHELLEXECUTEINFO info;
    info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = buttons.c_str();
    info.lpParameters = kRightSoftKeyCode;
    info.nShow = ce::SW_HIDE;
    // A failed start is not reported; nobody waits for the started copy.
    if (ce::shell_execute_ex(&info) && info.hProcess) ce::close_handle(info.hProcess);
    return 0;
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int show) {
        return WinMain(instance, 0, command_line, show);
    };
    return program;
}

void install(ce::Device& device, std::u16string_view folder) {
    device.install_program(std::u16string(folder) + u"\\" + kProgramFile, image());
}

}  // namespace starboard
