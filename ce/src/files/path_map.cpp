#include "files/path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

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

// Kind of host entry at p: 0 none, 1 file, 2 folder; `st` is what the host said of it.
int host_kind(const char* p, struct stat& st) {
    if (::stat(p, &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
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
std::optional<std::string> find_entry(const std::string& dir, std::u16string_view name) {
    std::string exact = to_utf8(name);
    struct stat st;
    if (host_kind((dir + '/' + exact).c_str(), st)) return exact;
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

}  // namespace

DWORD resolve(const fs::path& files_root, std::u16string_view path, Resolved& out, bool wildcards) {
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    out.device = normalize_device_path(path);
    out.key = to_lower(out.device);
    out.state = Resolved::State::Directory;

    std::vector<std::u16string_view> parts;
    std::u16string_view rest(out.device);
    for (std::size_t i = 1; i < rest.size();) {
        std::size_t end = rest.find(u'\\', i);
        if (end == std::u16string_view::npos) end = rest.size();
        parts.push_back(rest.substr(i, end - i));
        i = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!valid_name(parts[i], wildcards && i + 1 == parts.size())) return ERROR_INVALID_NAME;
    }
    // Most names come in the case they were made with: one look settles those.
    std::string exact = files_root.native();
    if (!parts.empty()) {
        // A separator is one byte in UTF-8 and no other character contains it.
        const std::size_t tail = exact.size();
        exact += to_utf8(out.device);
        std::replace(exact.begin() + std::ptrdiff_t(tail), exact.end(), '\\', '/');
    }
    if (int kind = host_kind(exact.c_str(), out.host_stat)) {
        out.host = std::move(exact);
        out.state = kind == 2 ? Resolved::State::Directory : Resolved::State::File;
        return ERROR_SUCCESS;
    }
    out.host = files_root.native();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (out.state != Resolved::State::Directory) {
            // A missing folder (or a file used as one) on the way.
            out.state = Resolved::State::NoParent;
            out.host += '/' + to_utf8(parts[i]);
            continue;
        }
        auto found = find_entry(out.host, parts[i]);
        out.host += '/' + (found ? *found : to_utf8(parts[i]));
        int kind = found ? host_kind(out.host.c_str(), out.host_stat) : 0;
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
