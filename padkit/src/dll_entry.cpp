// The DLL entry: what every process that loads the DLL gets, and gives back on unload.
#include "ce/process_local.h"
#include "ce/registry.h"
#include "notification.h"
#include "padkit/padkit.h"
#include "utility/language_table.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

struct DllState {
    ce::HINSTANCE instance = 0;
};

constexpr ce::ProcessLocal<DllState> dll_state;

}  // namespace

std::u16string LanguageFilePath() {
    const auto folder = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\KORU Keyloom", u"InstallDir",
                                         kPathValueLimitBytes);
    const auto lang = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\Keyloom", u"Lang",
                                       kPathValueLimitBytes);
    return folder.value_or(u"") + u"\\" + lang.value_or(u"") + u".lng";
}

ce::HINSTANCE module_instance() { return dll_state.exists() ? dll_state.get().instance : 0; }

ce::BOOL DllEntry(ce::Instance instance, ce::DWORD reason) {
    if (reason == ce::DLL_PROCESS_ATTACH) {
        dll_state.get().instance = instance;
        // The DLL's own table (the entry runs as the DLL's code), read when the DLL's
        // code first asks it for a text: a buttons.exe that only hands a press over
        // shows none. A missing file leaves the built-in English texts in force.
        LanguageTable::load_on_first_use(&LanguageFilePath);
        CreateNotificationWindow(instance);
    } else if (reason == ce::DLL_PROCESS_DETACH) {
        DestroyNotificationWindow();
        dll_state.get().instance = 0;
    }
    return ce::TRUE;
}

}  // namespace padkit
