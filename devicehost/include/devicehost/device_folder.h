// The device folder a run of the host owns: made when missing, locked for as long as the
// run lasts (a lock file held with flock, which the kernel lets go when the process
// ends, however it ends), and the platform the device was made as, stored in it.
#pragma once

#include <filesystem>
#include <string_view>

namespace host {

struct Platform;

class DeviceFolder {
public:
    // Throws ce::BootError when the folder cannot be made or written, another process
    // holds it (naming that process), or it was made as another platform than
    // `platform` (a name of platforms(); empty: the stored one, else the default).
    DeviceFolder(const std::filesystem::path& root, std::string_view platform);
    ~DeviceFolder();
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    const Platform& platform() const { return *platform_; }

private:
    int lock_ = -1;
    const Platform* platform_ = nullptr;
};

}  // namespace host
