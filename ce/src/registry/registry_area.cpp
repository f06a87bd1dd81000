// Boot, persistence and the handle table of the registry.
#include "registry/registry_area.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/core.h"
#include "registry/registry_file.h"

namespace ce {
namespace {

constexpr const char* kFileName = "registry.dat";

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool read_file(const std::filesystem::path& file, std::string& bytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return n == 0;
}

LONG error_from_errno(int e) {
    return e == ENOSPC || e == EDQUOT ? LONG(ERROR_DISK_FULL) : LONG(ERROR_ACCESS_DENIED);
}

// Writes `bytes` to a temporary file beside `file`, syncs it and renames it over `file`,
// so a crash leaves either the old file or the new one.
LONG write_atomically(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return error_from_errno(errno);
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    int e = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        if (ok) e = errno;
        ::unlink(tmp.c_str());
        return error_from_errno(e);
    }
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ERROR_SUCCESS;
}

// Renames a bad file to the first free "<file>.bad", "<file>.bad1", ...; returns the
// new name, empty when it could not be moved.
std::filesystem::path set_aside(const std::filesystem::path& file) {
    for (int i = 0; i < 10000; ++i) {
        std::filesystem::path bad = file;
        bad += i ? ".bad" + std::to_string(i) : std::string(".bad");
        std::error_code ec;
        if (std::filesystem::exists(bad, ec) || ec) continue;
        std::filesystem::rename(file, bad, ec);
        return ec ? std::filesystem::path() : bad;
    }
    return {};
}

DWORD current_pid() {
    Thread* t = this_thread_or_null();
    return t && t->process ? t->process->pid : 0;
}

}  // namespace

RegistryArea::RegistryArea(Device& device)
    : device_(device), file_(device.config().root / kFileName) {}

void RegistryArea::boot() {
    std::call_once(booted_, [this] { load(); });
}

void RegistryArea::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec) && !ec) return;  // a fresh device
    std::string bytes, problem;
    if (!read_file(file_, bytes)) {
        problem = "cannot be read";
    } else {
        RegistryTree tree;
        if (parse_registry_file(bytes, tree, problem)) {
            std::lock_guard lk(mu_);
            tree_ = std::move(tree);
            dirty_ = false;
            return;
        }
    }
    std::filesystem::path bad = set_aside(file_);
    std::string details = std::string(kFileName) + " " + problem + "; ";
    if (bad.empty()) {
        // Keep the file as it is rather than overwrite it later.
        std::lock_guard lk(mu_);
        writable_ = false;
        details += "could not be set aside, changes will not be saved";
    } else {
        details += "kept as " + bad.filename().string() + ", starting empty";
    }
    device_.trace(0, "registry-corrupt", details);
}

LONG RegistryArea::save() {
    std::lock_guard order(save_mu_);
    std::string bytes;
    {
        std::lock_guard lk(mu_);
        if (!writable_) return ERROR_ACCESS_DENIED;
        if (!dirty_) return ERROR_SUCCESS;
        bytes = format_registry_file(tree_);
        dirty_ = false;
    }
    LONG rc = write_atomically(file_, bytes);
    if (rc != ERROR_SUCCESS) {
        std::lock_guard lk(mu_);
        dirty_ = true;
    }
    return rc;
}

void RegistryArea::on_shutdown() {
    boot();
    save();
}

void RegistryArea::on_process_end(Process& process) {
    std::lock_guard lk(mu_);
    std::erase_if(open_, [&](const auto& e) { return e.second.owner_pid == process.pid; });
}

std::size_t RegistryArea::open_handle_count() {
    std::lock_guard lk(mu_);
    return open_.size();
}

LONG RegistryArea::resolve(HKEY key, RegNode*& node) {
    node = tree_.root(key);
    if (!node) {
        auto it = open_.find(key);
        if (it == open_.end()) return ERROR_INVALID_HANDLE;
        node = it->second.node.get();
    }
    return node->deleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

HKEY RegistryArea::add_handle(HKEY value, RegNode& node) {
    open_.emplace(value, OpenKey{node.shared_from_this(), current_pid()});
    return value;
}

RegistryArea* current_registry() {
    Device* device = Device::current();
    if (!device) return nullptr;
    auto& area = device->area<RegistryArea>();
    area.boot();
    return &area;
}

}  // namespace ce
