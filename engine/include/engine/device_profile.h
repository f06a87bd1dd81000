// DeviceProfile: the handheld model (from the OEM information text) and the
// platform version class, worked out once per process. Some defaults and actions
// depend on them. The rules are pure functions; only Get reads the platform.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

namespace engine {

struct OsVersion {
    bool known = false;  // false when the platform would not tell
    ce::DWORD major = 0;
    ce::DWORD minor = 0;
    ce::DWORD build = 0;
};

class DeviceProfile {
public:
    ce::DWORD model = 0;          // 0 (none known) or 1-15
    ce::DWORD version_class = 0;  // 0-4
    ce::DWORD os_major = 0;       // 0 when unknown

    // The calling process's profile, made on first use from the platform.
    static const DeviceProfile& Get();
    // Forgets the process's profile; the next Get reads the platform again.
    static void Destroy();

    static DeviceProfile From(std::u16string_view oem_info, const OsVersion& version);
    static ce::DWORD ModelOf(std::u16string_view oem_info);
    static ce::DWORD VersionClassOf(const OsVersion& version);

    bool IsOsMajor5() const { return os_major == 5; }
};

// The platform inputs of the profile: SPI_GETOEMINFO and GetVersionEx.
std::u16string ReadOemInfo();
OsVersion ReadOsVersion();

}  // namespace engine
