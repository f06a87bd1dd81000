// Root names, registry path text and the .reg-style export.
#include "ce/registry_text.h"

#include <sstream>

#include "ce/text.h"
#include "files/files_area.h"
#include "kernel/durable_file.h"
#include "registry/registry_area.h"

namespace ce {
namespace {

// Each predefined root handle with its full and short name: registry_root_from_name accepts either
// form, ignoring case, while registry_root_name only ever returns the long one.
struct RootNames {
    HKEY key;
    std::u16string_view long_name, short_name;
};
constexpr RootNames kRoots[] = {
    {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT", u"HKCR"},
    {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER", u"HKCU"},
    {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {HKEY_USERS, u"HKEY_USERS", u"HKU"},
};

// Lower-case digits, so exported dword and hex data never use upper-case letters.
constexpr char kHex[] = "0123456789abcdef";

// Only the quote and the backslash are escaped, after conversion to UTF-8; every other byte is
// written unchanged.
void put_quoted(std::ostream& out, std::u16string_view text) {
    out << '"';
    for (char c : to_utf8(text)) {
        if (c == '"' || c == '\\') out << '\\';
        out << c;
    }
    out << '"';
}

// REG_SZ data that reads back as the same text: UTF-16 ending in its only NUL, with
// no control characters and no broken surrogate pairs.
bool clean_text(std::span<const BYTE> data, std::u16string& text) {
    // Fewer than two bytes, or an odd count, cannot hold a NUL-terminated UTF-16 string; 6 bytes
    // "A\0B\0\0\0" give a text of 2 characters.
    if (data.size() < 2 || data.size() % 2) return false;
    text.resize(data.size() / 2 - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Little-endian: the low byte comes first. An embedded NUL fails the < 0x20 test, so the
        // terminator is the only NUL.
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
        if (text[i] < 0x20) return false;
    }
    // The round trip through UTF-8 changes the text when a surrogate is unpaired.
    return data[data.size() - 2] == 0 && data.back() == 0 && from_utf8(to_utf8(text)) == text;
}

void put_value(std::ostream& out, const RegValue& v) {
    if (v.name().empty())
        out << '@';
    else
        put_quoted(out, v.name());
    out << '=';
    std::u16string text;
    const std::span<const BYTE> data = v.data();
    // REG_SZ data that fails clean_text falls through to the hex form, so it still reads back byte
    // for byte.
    if (v.type() == REG_SZ && clean_text(data, text)) {
        put_quoted(out, text);
    } else if (v.type() == REG_DWORD && data.size() == 4) {
        DWORD d = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
        out << "dword:";
        // Eight digits, most significant first: bytes 01 00 00 00 give dword:00000001.
        for (int shift = 28; shift >= 0; shift -= 4) out << kHex[(d >> shift) & 0xF];
    } else {
        out << "hex";
        // REG_BINARY is plain "hex:"; any other type is named in hex without leading zeros, so
        // type 7 gives hex(7) and type 0 gives hex(0), because the last digit is always written.
        if (v.type() != REG_BINARY) {
            out << '(';
            bool digits = false;
            for (int shift = 28; shift >= 0; shift -= 4) {
                int d = (v.type() >> shift) & 0xF;
                if (d || digits || shift == 0) out << kHex[d];
                digits = digits || d;
            }
            out << ')';
        }
        out << ':';
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (i) out << ',';
            out << kHex[data[i] >> 4] << kHex[data[i] & 0xF];
        }
    }
    out << '\n';
}

// `path` is one shared buffer: it is extended for each subkey and cut back afterwards, so every
// key writes its own full path. Each key's values are followed by a blank line, then its subkeys
// in order.
void put_key(std::ostream& out, const RegNode& node, std::string& path) {
    out << '[' << path << "]\n";
    for (const auto& v : node.values()) put_value(out, v);
    out << '\n';
    for (const auto& k : node.keys()) {
        std::size_t keep = path.size();
        path += '\\' + to_utf8(k->name());
        put_key(out, *k, path);
        path.resize(keep);
    }
}

}  // namespace

// 0 means no root matched; parse_registry_path treats that as failure.
HKEY registry_root_from_name(std::u16string_view name) {
    for (const auto& r : kRoots)
        if (equal_no_case(name, r.long_name) || equal_no_case(name, r.short_name)) return r.key;
    return 0;
}

std::u16string_view registry_root_name(HKEY root) {
    for (const auto& r : kRoots)
        if (r.key == root) return r.long_name;
    return {};
}

// "HKCU" gives HKEY_CURRENT_USER with an empty sub_key, and "HKCU\Software\X" gives sub_key
// "Software\X". `out` is left untouched on failure.
bool parse_registry_path(std::u16string_view text, RegistryPath& out) {
    std::size_t cut = text.find(u'\\');
    HKEY root = registry_root_from_name(text.substr(0, cut));
    if (!root) return false;
    out.root = root;
    out.sub_key = cut == std::u16string_view::npos ? u"" : text.substr(cut + 1);
    return true;
}

LONG export_registry_text(HKEY root, std::u16string_view sub_key, std::ostream& out) {
    RegistryArea* registry = current_registry();
    if (!registry) return ERROR_INVALID_HANDLE;
    // The path is rebuilt by walking up the parents; a root node is named with its long name, so
    // the path starts with "HKEY_…".
    return registry->visit(root, sub_key, [&](const RegNode& node) {
        std::u16string path(node.name());
        for (const RegNode* p = node.parent(); p; p = p->parent()) path = std::u16string(p->name()) + u'\\' + path;
        std::string text = to_utf8(path);
        put_key(out, node, text);
    });
}

LONG export_registry_text(HKEY root, std::u16string_view sub_key, const std::filesystem::path& host_file) {
    // The whole text is built in memory first, so nothing is written when the export fails; it is
    // then written atomically with sync, and errno is mapped to a registry error.
    std::ostringstream out;
    if (LONG rc = export_registry_text(root, sub_key, out); rc != ERROR_SUCCESS) return rc;
    const int error = durable::write_atomically(host_file, out.view(), true);
    return error ? LONG(files::error_from_errno(error)) : LONG(ERROR_SUCCESS);
}

}  // namespace ce
