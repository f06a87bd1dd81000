// install-hooks: a short-lived helper program plays the platform's installer and calls
// a set-up DLL's hooks around an install or a removal. The files stay where they are.
#include <string>

#include "ce/installer.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "devicehost/host.h"
#include "setup/klsetup.h"
#include "utility/suite_utils.h"

namespace host {
namespace {

constexpr char16_t kHelperPath[] = u"\\Windows\\hookplayer.exe";
constexpr char16_t kInstallKey[] = u"SOFTWARE\\Apps\\KORU Keyloom";

template <class F>
F find_export(ce::HMODULE module, const char* name) {
    return reinterpret_cast<F>(ce::get_proc_address(module, name));
}

constexpr int kCannotLoad = 1;
constexpr int kHookMissing = 2;

// The helper's command line: "install|uninstall DLL". Each call prints
// "<export> <result>" as it returns (the host's printing is safe from any thread), so
// the lines fall in with the trace of what the hook did. A DLL lacking a hook the
// installer calls ends the helper with kHookMissing.
int play_installer(Host& host, std::u16string_view command_line) {
    const std::size_t blank = command_line.find(u' ');
    const std::u16string_view what = command_line.substr(0, blank);
    const std::u16string dll(blank == std::u16string_view::npos ? u"" : command_line.substr(blank + 1));
    const ce::HMODULE module = ce::load_library(dll);
    if (!module) return kCannotLoad;
    const std::u16string folder =
        ReadRegistryText(ce::HKEY_LOCAL_MACHINE, kInstallKey, u"InstallDir", kPathValueLimitBytes).value_or(u"");
    bool all_found = true;
    const auto report = [&](const char* name, bool found, int result) {
        all_found = all_found && found;
        host.print(std::string(name) + " " + (found ? std::to_string(result) : "missing"));
    };
    if (what == u"install") {
        const auto init = find_export<ce::InstallInitProc>(module, "Install_Init");
        report("Install_Init", init, init ? init(0, ce::TRUE, ce::FALSE, folder.c_str()) : 0);
        const auto exit = find_export<ce::InstallExitProc>(module, "Install_Exit");
        report("Install_Exit", exit, exit ? exit(0, folder.c_str(), 0, 0, 0, 0, 0) : 0);
    } else {
        const auto init = find_export<ce::UninstallInitProc>(module, "Uninstall_Init");
        report("Uninstall_Init", init, init ? init(0, folder.c_str()) : 0);
        const auto exit = find_export<ce::UninstallExitProc>(module, "Uninstall_Exit");
        report("Uninstall_Exit", exit, exit ? exit(0) : 0);
    }
    ce::free_library(module);
    return all_found ? 0 : kHookMissing;
}

// Installs the helper once per device.
struct HookPlayer : ce::DeviceArea {
    Host* host = nullptr;
    explicit HookPlayer(ce::Device& device) {
        ce::ProgramImage helper;
        helper.entry = [this](ce::Instance, std::u16string_view command_line, int) {
            return play_installer(*host, command_line);
        };
        device.install_program(kHelperPath, std::move(helper));
    }
};

bool install_hooks(Host& host, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2 || (args[0] != "install" && args[0] != "uninstall")) return host.usage();
    const std::string dll = args.size() == 2 ? args[1] : ce::to_utf8(klsetup::kDllPath);
    host.device().area<HookPlayer>().host = &host;
    const ce::DWORD pid = host.device().start(kHelperPath, ce::from_utf8(args[0] + " " + dll));
    if (!pid) return host.fail("install-hooks: the helper did not start");
    // A box the hooks show waits for the commands that follow, as a user would answer.
    host.device().wait_idle();
    if (host.device().is_running(pid)) return true;
    switch (host.device().wait_process(pid)) {
        case 0:
            return true;
        case kHookMissing:
            return host.fail("install-hooks: " + dll + " lacks a hook the installer calls");
        default:
            return host.fail("install-hooks: cannot load " + dll);
    }
}

}  // namespace

const std::vector<Command>& install_hooks_commands() {
    static const std::vector<Command> commands = {
        {"install-hooks", "install|uninstall [DLL]",
         "call a set-up DLL's hooks (default \\Windows\\klsetup.dll) as the installer does around an install or "
         "a removal, printing each hook's result (the command fails when the DLL lacks one); the files stay",
         install_hooks},
    };
    return commands;
}

}  // namespace host
