// The DLL's image: entry and exports by name.
#include "padkit/notification.h"
#include "padkit/padkit.h"

namespace padkit {

ce::DllImage image() {
    ce::DllImage dll;
    dll.entry = &DllEntry;
    // The casts pin each export to the type its callers expect; each runs as the DLL's
    // code, whoever calls it.
    dll.exports["SetCallbackEvent"] =
        ce::module_export<static_cast<SetCallbackEventProc>(&SetCallbackEvent)>();
    dll.exports["SetCallbackMessage"] =
        ce::module_export<static_cast<SetCallbackMessageProc>(&SetCallbackMessage)>();
    dll.exports["SetCallbackProc"] =
        ce::module_export<static_cast<SetCallbackProcProc>(&SetCallbackProc)>();
    dll.exports["NotifyOtherModule"] =
        ce::module_export<static_cast<NotifyOtherModuleProc>(&NotifyOtherModule)>();
    dll.exports["UninstallPrepare"] =
        ce::module_export<static_cast<UninstallPrepareProc>(&UninstallPrepare)>();
    return dll;
}

void install(ce::Device& device) { device.install_dll(kPadkitPath, image()); }

}  // namespace padkit
