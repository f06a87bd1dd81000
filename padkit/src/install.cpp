// The DLL's image: entry and exports by name.
#include "padkit/notification.h"
#include "padkit/padkit.h"

namespace padkit {

ce::DllImage image() {
    ce::DllImage dll;
    dll.entry = &DllEntry;
    // The casts pin each export to the type its callers expect.
    dll.exports["SetCallbackEvent"] =
        ce::export_proc(static_cast<SetCallbackEventProc>(&SetCallbackEvent));
    dll.exports["SetCallbackMessage"] =
        ce::export_proc(static_cast<SetCallbackMessageProc>(&SetCallbackMessage));
    dll.exports["SetCallbackProc"] =
        ce::export_proc(static_cast<SetCallbackProcProc>(&SetCallbackProc));
    dll.exports["NotifyOtherModule"] =
        ce::export_proc(static_cast<NotifyOtherModuleProc>(&NotifyOtherModule));
    dll.exports["UninstallPrepare"] =
        ce::export_proc(static_cast<UninstallPrepareProc>(&UninstallPrepare));
    return dll;
}

void install(ce::Device& device) { device.install_dll(kPadkitPath, image()); }

}  // namespace padkit
