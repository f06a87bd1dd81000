// The device assembled from its areas: the state files are read now, so what is wrong
// with them is known at boot, and the native control classes are registered before any
// process can make a window.
#include "controls/control_class.h"
#include "files/files_area.h"
#include "kernel/core.h"
#include "registry/registry_area.h"
#include "ui/window_area.h"

namespace ce {

Device::Device(DeviceConfig config) : core_(std::make_unique<DeviceCore>(*this, std::move(config))) {
    core_->make_root();
    core_->registry = &area<RegistryArea>();
    core_->registry->boot();
    area<files::FilesArea>();
    WindowArea& windows = area<WindowArea>();
    {
        std::lock_guard lk(core_->mu);
        register_control_classes(windows);
    }
    core_->start_scheduler();
}

}  // namespace ce
