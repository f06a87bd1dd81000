#include "files/path_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "ce/device_path.h"
#include "ce/text.h"

namespace ce::files {
namespace fs = std::filesystem;

namespace {

bool valid_name(std::u16string_view name, bool wildcards) {
    for (char16_t c : name) {
        if (c < 0x20) return false;
        switch (c) {
            case u'<':
            case u'>':
            case u':':
            case u'"':
            case u'|':
                return false;
            case u'*':
            case u'?':
                if (!wildcards) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

// A host name (UTF-8) against a device name, without regard to case. ASCII is
// compared in place, which rejects most names at their first characters.
bool same_name(std::string_view host, std::u16string_view name) {
    std::size_t i = 0;
    for (; i < host.size() && i < name.size(); ++i) {
        unsigned char h = static_cast<unsigned char>(host[i]);
        char16_t n = name[i];
        if (h >= 0x80 || n >= 0x80) return equal_no_case(from_utf8(host.substr(i)), name.substr(i));
        if (h != n && to_lower(char16_t(h)) != to_lower(n)) return false;
    }
    return i == host.size() && i == name.size();
}

// The host name of the entry of `dir` called `name` without regard to case.
std::optional<std::string> find_entry(const HostRoot& root, const std::string& dir, std::u16string_view name) {
    std::string exact = to_utf8(name);
    struct stat st;
    if (root.kind(dir + '/' + exact, st)) return exact;
    std::optional<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (same_name(e->d_name, name)) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return found;
}

// The component of the normalized device path `device` that starts at `at`.
std::u16string_view part_at(std::u16string_view device, std::size_t at) {
    return device.substr(at, device.find(u'\\', at) - at);
}

// The host form of a normalized device path other than the root ("/" between its
// components, UTF-8) after `host`. A separator is one byte in UTF-8 and no other
// character contains it; ASCII, as most names are, is copied as it stands.
void append_host_path(std::string& host, std::u16string_view device) {
    const std::size_t tail = host.size();
    if (std::all_of(device.begin(), device.end(), [](char16_t c) { return c < 0x80; }))
        host.append(device.begin(), device.end());
    else
        host += to_utf8(device);
    std::replace(host.begin() + std::ptrdiff_t(tail), host.end(), '\\', '/');
}

}  // namespace

HostRoot::HostRoot(fs::path path)
    : path_(std::move(path)),
      fd_(::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      error_(fd_ < 0 ? errno : 0) {}

HostRoot::~HostRoot() {
    if (fd_ >= 0) ::close(fd_);
}

int HostRoot::kind(const std::string& host, struct stat& st) const {
    const std::size_t root = path_.native().size();
    const char* below = host.size() > root ? host.c_str() + root + 1 : ".";
    if (::fstatat(fd_, below, &st, 0) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

DWORD resolve(const HostRoot& root, std::u16string_view path, Resolved& out, bool wildcards) {
    // The same path resolved into `out` last, found then in its own case, is looked at
    // again: its names, folded form and host path are what they were.
    if (!wildcards && !out.given.empty() && out.given == path) {
        if (int kind = root.kind(out.host, out.host_stat)) {
            out.state = kind == 2 ? Resolved::State::Directory : Resolved::State::File;
            return ERROR_SUCCESS;
        }
    }
    out.given.clear();
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    normalize_device_path(path, out.device);
    out.key.assign(out.device);
    std::transform(out.key.begin(), out.key.end(), out.key.begin(), [](char16_t c) { return to_lower(c); });
    out.state = Resolved::State::Directory;
    out.host_stat = {};

    const std::u16string_view device(out.device);
    for (std::size_t at = 1; at < device.size();) {
        const std::u16string_view part = part_at(device, at);
        at += part.size() + 1;
        if (!valid_name(part, wildcards && at > device.size())) return ERROR_INVALID_NAME;
    }
    // Most names come in the case they were made with: one look settles those.
    const std::string& root_path = root.path().native();
    out.host.reserve(root_path.size() + 3 * device.size());  // UTF-8 takes up to 3 bytes a unit
    out.host.assign(root_path);
    if (!out.is_root()) append_host_path(out.host, device);
    if (int kind = root.kind(out.host, out.host_stat)) {
        out.state = kind == 2 ? Resolved::State::Directory : Resolved::State::File;
        if (!wildcards) out.given.assign(path);
        return ERROR_SUCCESS;
    }
    out.host.resize(root_path.size());
    for (std::size_t at = 1; at < device.size();) {
        const std::u16string_view part = part_at(device, at);
        at += part.size() + 1;
        const bool last = at > device.size();
        if (out.state != Resolved::State::Directory) {
            // A missing folder (or a file used as one) on the way.
            out.state = Resolved::State::NoParent;
            out.host += '/' + to_utf8(part);
            continue;
        }
        auto found = find_entry(root, out.host, part);
        out.host += '/' + (found ? *found : to_utf8(part));
        int kind = found ? root.kind(out.host, out.host_stat) : 0;
        if (kind == 2) {
            out.state = Resolved::State::Directory;
        } else if (last) {
            out.state = kind == 1 ? Resolved::State::File : Resolved::State::Missing;
        } else {
            out.state = Resolved::State::NoParent;
        }
    }
    return ERROR_SUCCESS;
}

bool matches_pattern(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // Greedy match with one backtrack point for the last "*".
    std::size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || to_lower(pattern[p]) == to_lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

bool key_within(std::u16string_view key, std::u16string_view folder) {
    if (folder == u"\\") return true;
    return key.starts_with(folder) && (key.size() == folder.size() || key[folder.size()] == u'\\');
}

}  // namespace ce::files
