// Device path text. Every path is taken as rooted: the device has no current
// folder, so "a\b" means "\a\b".
#include "ce/device_path.h"

#include "ce/text.h"

namespace ce {

namespace {

// Whether `path` is normalized already (rooted, "\" only, no empty, "." or ".." part,
// no trailing "\"): most paths the device passes around are, and are then copied as
// they are.
bool normalized(std::u16string_view path) {
    if (path.empty() || path[0] != u'\\') return false;
    if (path.size() == 1) return true;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'/') return false;
        if (path[i] != u'\\') continue;
        const std::u16string_view part = path.substr(i + 1, path.find(u'\\', i + 1) - (i + 1));
        if (part.empty() || part == u"." || part == u"..") return false;
    }
    return true;
}

}  // namespace

std::u16string normalize_device_path(std::u16string_view path) {
    std::u16string out;
    normalize_device_path(path, out);
    return out;
}

void normalize_device_path(std::u16string_view path, std::u16string& out) {
    if (normalized(path)) {
        out.assign(path);
        return;
    }
    out.clear();
    out.reserve(path.size() + 1);
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t end = path.find_first_of(u"\\/", i);
        if (end == std::u16string_view::npos) end = path.size();
        std::u16string_view part = path.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            // At the root this removes nothing: a path never climbs above "\".
            out.resize(out.empty() ? 0 : out.rfind(u'\\'));
            continue;
        }
        out += u'\\';
        out += part;
    }
    if (out.empty()) out = u"\\";
}

std::u16string device_path_key(std::u16string_view path) { return to_lower(normalize_device_path(path)); }

std::u16string device_path_folder(std::u16string_view path) {
    std::u16string p = normalize_device_path(path);
    std::size_t cut = p.rfind(u'\\');
    return cut == 0 ? std::u16string(u"\\") : p.substr(0, cut);
}

std::u16string device_path_file_name(std::u16string_view path) {
    std::u16string p = normalize_device_path(path);
    return p.substr(p.rfind(u'\\') + 1);
}

}  // namespace ce
