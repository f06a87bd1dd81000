// The DLL entry: what every process that loads the DLL gets, and gives back on unload.
#include <memory>

#include "ce/process_local.h"
#include "ce/registry.h"
#include "padkit/notification.h"
#include "padkit/padkit.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

struct DllState {
    ce::HINSTANCE instance = 0;
    std::unique_ptr<LanguageTable> language;
};

constexpr ce::ProcessLocal<DllState> dll_state;

}  // namespace

std::u16string LanguageFilePath() {
    const auto folder = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\KORU Keyloom",
                                         u"InstallDir", kPathValueLimitBytes);
    const auto lang = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\Keyloom", u"Lang",
                                       kPathValueLimitBytes);
    return folder.value_or(u"") + u"\\" + lang.value_or(u"") + u".lng";
}

LanguageTable& language() {
    DllState& state = dll_state.get();
    if (!state.language) state.language = std::make_unique<LanguageTable>();
    return *state.language;
}

ce::HINSTANCE module_instance() { return dll_state.exists() ? dll_state.get().instance : 0; }

ce::BOOL DllEntry(ce::Instance instance, ce::DWORD reason) {
    if (reason == ce::DLL_PROCESS_ATTACH) {
        dll_state.get().instance = instance;
        // A missing file leaves the built-in English texts in force.
        language().load(LanguageFilePath());
        CreateNotificationWindow(instance);
    } else if (reason == ce::DLL_PROCESS_DETACH) {
        DestroyNotificationWindow();
        DllState& state = dll_state.get();
        state.language.reset();
        state.instance = 0;
    }
    return ce::TRUE;
}

}  // namespace padkit
