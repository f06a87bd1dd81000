// Device path -> host path. Each component is matched against the host folder's
// entries without regard to case; a component that does not exist yet keeps the case
// it was given. The result never leaves the files folder: ".." is resolved on the
// device path before any host name is formed.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce::files {

struct Resolved {
    enum class State { NoParent, Missing, File, Directory };
    State state = State::NoParent;
    std::u16string device;     // normalized device path, "\" for the root
    std::u16string key;        // folded device path, for maps
    std::string host;          // host path (UTF-8); existing components in their host case
    struct stat host_stat {};  // what the host said of it when it exists
    std::u16string given;      // the path resolve was given, when it was found in its own case
    bool is_root() const { return device.size() == 1; }
    bool exists() const { return state == State::File || state == State::Directory; }
};

// The files folder on the host, and a descriptor of it that names below it are
// looked up from: a look walks the device's own components only.
class HostRoot {
public:
    explicit HostRoot(std::filesystem::path path);
    ~HostRoot();
    HostRoot(const HostRoot&) = delete;
    HostRoot& operator=(const HostRoot&) = delete;

    // The host's error number when the folder could not be opened; 0 when it was.
    int error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    // Kind of the host entry at `host` (the root's path, or a path below it as resolve
    // forms them): 0 none, 1 file, 2 folder; `st` is what the host said of it.
    int kind(const std::string& host, struct stat& st) const;

private:
    std::filesystem::path path_;
    int fd_;
    int error_;
};

// ERROR_SUCCESS, ERROR_PATH_NOT_FOUND for an empty path, ERROR_INVALID_NAME for a
// name with characters the device forbids (wildcards allowed in the last component
// when `wildcards`). `out`'s texts keep their room, so a Resolved used again
// resolves without allocating, and the path it resolved last only needs a look.
DWORD resolve(const HostRoot& root, std::u16string_view path, Resolved& out, bool wildcards = false);

// The platform's error for a path that is not there.
inline DWORD not_found_error(const Resolved& r) {
    return r.state == Resolved::State::NoParent ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
}

// "*" and "?" against a name, without regard to case.
bool matches_pattern(std::u16string_view pattern, std::u16string_view name);

// True when `key` is `folder` or inside it (both folded device paths).
bool key_within(std::u16string_view key, std::u16string_view folder);

}  // namespace ce::files
