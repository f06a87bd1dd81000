// The device assembled from its areas: the state files are read now, so what is wrong
// with them is known at boot; the system classes (dialogs, native controls) are
// registered and the responder listens for windows before any process can make one.
#include "controls/control_class.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/responder.h"
#include "files/files_area.h"
#include "kernel/core.h"
#include "registry/registry_area.h"

namespace ce {

Device::Device(DeviceConfig config) : core_(std::make_unique<DeviceCore>(*this, std::move(config))) {
    core_->make_root();
    core_->registry = &area<RegistryArea>();
    core_->registry->boot();
    area<files::FilesArea>();
    WindowArea& windows = area<WindowArea>();
    {
        std::lock_guard lk(core_->mu);
        register_dialog_class(windows);
        register_control_classes(windows);
    }
    area<Responder>();
    core_->start_scheduler();
}

}  // namespace ce
