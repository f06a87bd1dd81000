// Execute steps of the named kinds: the stylus taps at a recorded point and the
// macro, which the installed macro recorder plays.
#include "ce/registry.h"
#include "ce/shell.h"
#include "engine/named_actions.h"
#include "engine/reg_key.h"
#include "execute_steps.h"

namespace {

constexpr ce::DWORD kTapMs = 200;
constexpr ce::DWORD kHoldMs = 1000;
// The recorder's folder is read as the platform's path buffer would hold it.
constexpr ce::DWORD kInstallDirLimitBytes = 260;

}  // namespace

void TapRecord::Tap() const {
    if (x == kUnset || y == kUnset) return;
    execute::TapAt(x, y, hold_ ? kHoldMs : kTapMs);
}

void MacroAction::Execute() {
    const RegKey recorder(RegKey(ce::HKEY_LOCAL_MACHINE), u"SOFTWARE\\Apps\\KORU Replaykit",
                          RegKey::kOpen);
    std::u16string folder;
    if (!recorder.GetString(u"InstallDir", &folder, kInstallDirLimitBytes)) return;
    const std::u16string program = folder + u"\\replaykit.exe";
    const std::u16string parameters = u"\"" + Name() + u"\"";
    ce::SHELLEXECUTEINFO info;
    info.lpVerb = u"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    ce::shell_execute_ex(&info);
}
