#include "devicehost/device_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "devicehost/host.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr char kLockFile[] = "device.lock";
constexpr char kPlatformFile[] = "platform";

std::string words_of(int error) { return std::generic_category().message(error); }

// Takes the folder's lock, or throws naming who holds it. The holder's pid is in the
// file for the next one to name.
int lock_folder(const fs::path& root) {
    const fs::path file = root / kLockFile;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int open_error = errno;
    // A folder the user may not write can still be run when its lock file is there.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ce::BootError("device root " + root.string() + " cannot be written: " + words_of(open_error));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        std::string holder = got > 0 ? std::string(text, std::size_t(got)) : "";
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        if (error != EWOULDBLOCK)
            throw ce::BootError("device root " + root.string() + " cannot be locked: " + words_of(error));
        throw ce::BootError("device folder " + root.string() + " is in use by " +
                            (holder.empty() ? "another process" : "process " + holder));
    }
    // A lock file the user may only read keeps an older pid; the next one names that.
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool named = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    static_cast<void>(named);
    return fd;
}

// The registry a device keeps in its folder from its first boot on.
constexpr const char* kRegistryFiles[] = {"registry.dat", "registry.journal"};

bool holds(const fs::path& root, const char* name) {
    std::error_code ec;
    return fs::exists(root / name, ec);
}

bool holds_registry(const fs::path& root) {
    return std::any_of(std::begin(kRegistryFiles), std::end(kRegistryFiles),
                       [&](const char* name) { return holds(root, name); });
}

bool is_device_file(const fs::path& name) {
    return name == kLockFile || name == kPlatformFile ||
           std::any_of(std::begin(kRegistryFiles), std::end(kRegistryFiles),
                       [&](const char* registry) { return name == registry; });
}

// A folder that holds other files and none of a device's is refused before anything
// is written there: it is no device folder, whatever else it is. Files put into a new
// folder's device files (as a user copies them over) do not make it another's. A
// folder that cannot be listed is known by its device files alone; a listing that shows
// them (made meanwhile by another run on a folder that was empty) names a device too.
void refuse_other_folder(const fs::path& root) {
    if (holds(root, kLockFile) || holds(root, kPlatformFile) || holds_registry(root)) return;
    bool other = false;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (is_device_file(name)) return;
        other = other || (name != "files" && name != "attributes.dat");
    }
    if (ec) throw ce::BootError("device root " + root.string() + " cannot be read: " + ec.message());
    if (other)
        throw ce::BootError("device folder " + root.string() +
                            " holds other files and no device (give a new or empty folder)");
}

// What the folder says it is: its platform file's name; a device made before folders
// named their platform is the default one; a fresh folder has none yet.
// A platform file that names none is refused, not taken for the default: the device's
// programs and settings depend on what it was made as.
std::string stored_platform(const fs::path& root) {
    const fs::path file = root / kPlatformFile;
    if (!holds(root, kPlatformFile)) return holds_registry(root) ? kDefaultPlatform : "";
    std::ifstream in(file);
    if (!in) throw ce::BootError(file.string() + " cannot be read: " + words_of(errno));
    std::string line;
    std::getline(in, line);
    const std::string name(trimmed(line));
    if (!find_platform(name))
        throw ce::BootError(file.string() + " names no platform; write the device's (see --help)");
    return name;
}

void store_platform(const fs::path& root, const std::string& name) {
    const fs::path temporary = root / (std::string(kPlatformFile) + ".tmp");
    std::ofstream out(temporary);
    out << name << "\n";
    out.close();
    if (!out) throw ce::BootError("device root " + root.string() + " cannot be written: " + words_of(errno));
    std::error_code ec;
    fs::rename(temporary, root / kPlatformFile, ec);
    if (ec) throw ce::BootError("device root " + root.string() + " cannot be written: " + ec.message());
}

}  // namespace

DeviceFolder::DeviceFolder(const fs::path& root, std::string_view platform) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (!ec && !fs::is_directory(root, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw ce::BootError("device root " + root.string() + " cannot be made: " + ec.message());
    refuse_other_folder(root);
    lock_ = lock_folder(root);
    try {
        std::string stored = stored_platform(root);
        const std::string wanted = !platform.empty() ? std::string(platform)
                                   : !stored.empty() ? stored
                                                     : kDefaultPlatform;
        platform_ = find_platform(wanted);
        if (!platform_) throw ce::BootError("no platform " + wanted + " (see --help)");
        if (stored.empty())
            store_platform(root, wanted);
        else if (stored != wanted)
            throw ce::BootError("device folder " + root.string() + " was made as " + stored + ", not " + wanted);
    } catch (...) {
        ::close(lock_);
        throw;
    }
}

DeviceFolder::~DeviceFolder() { ::close(lock_); }

}  // namespace host
