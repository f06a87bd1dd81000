// Registry and file commands of the device host.
#include <charconv>
#include <cstdio>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/registry_text.h"
#include "ce/text.h"
#include "devicehost/host.h"

namespace host {
namespace {

// A key handle closed with the object.
struct Key {
    // Zero means no key is open; the destructor closes only an opened one, so each return after a
    // successful open closes the key.
    ce::HKEY handle = 0;
    ~Key() {
        if (handle) ce::reg_close_key(handle);
    }
};

bool parse_key(Host& host, const std::string& text, ce::RegistryPath& out) {
    // True for a parsed path; otherwise fail() reports the text and its false is returned through
    // the `||`.
    return ce::parse_registry_path(ce::from_utf8(text), out) || host.fail("registry: not a key: " + text);
}

// The value name; empty or the two characters "" name the default value.
std::u16string value_name(const std::string& text) { return text == "\"\"" ? u"" : ce::from_utf8(text); }

// Two lowercase digits per byte, with blanks between: {0x01, 0xab} gives "01 ab", and no bytes
// give an empty string.
std::string hex_bytes(const ce::BYTE* data, std::size_t size) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", unsigned(data[i]));
        out += (i ? " " : "") + std::string(buf);
    }
    return out;
}

// Blanks, commas and colons are dropped anywhere, so "01 ab", "01,ab", "01:ab" and even "0 1ab"
// give the same two bytes. An odd digit count or a pair that is not hex fails; empty text succeeds
// with no bytes. Bytes are appended to `out`, not replacing it.
bool parse_hex_bytes(const std::string& text, std::vector<ce::BYTE>& out) {
    std::string digits;
    for (char ch : text)
        if (ch != ' ' && ch != ',' && ch != ':') digits += ch;
    if (digits.size() % 2) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        unsigned v = 0;
        auto [end, ec] = std::from_chars(digits.data() + i, digits.data() + i + 2, v, 16);
        if (ec != std::errc() || end != digits.data() + i + 2) return false;
        out.push_back(ce::BYTE(v));
    }
    return true;
}

bool parse_dword(const std::string& text, ce::DWORD& out) {
    // "0x" counts as a prefix only with something after it, so "0x" alone is read as decimal and
    // fails at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, out, hex ? 16 : 10);
    // Needs at least one digit, all of the text taken and a value that fits: "0x1F" gives 31,
    // while "4294967296" fails as out of range.
    return ec == std::errc() && end == last && first != last;
}

bool registry_get(Host& host, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return host.usage();
    ce::RegistryPath path;
    if (!parse_key(host, args[0], path)) return false;
    std::u16string name = args.size() > 1 ? value_name(args[1]) : u"";
    Key key;
    ce::DWORD type = 0, size = 0;
    // The first query, with no buffer, only learns the type and size. A missing key or value
    // prints "missing" and still succeeds, so a script can check for absence.
    if (ce::reg_open_key_ex(path.root, path.sub_key.c_str(), ce::KEY_READ, &key.handle) != ce::ERROR_SUCCESS ||
        ce::reg_query_value_ex(key.handle, name.c_str(), &type, nullptr, &size) != ce::ERROR_SUCCESS) {
        host.print("missing");
        return true;
    }
    std::vector<ce::BYTE> data(size);
    ce::reg_query_value_ex(key.handle, name.c_str(), &type, data.data(), &size);
    // Keeps only the size the second query reports.
    data.resize(size);
    // Bytes are copied into UTF-16 units (an odd last byte is dropped) and cut at the first NUL,
    // so the stored terminator is not printed.
    if (type == ce::REG_SZ || type == ce::REG_EXPAND_SZ) {
        std::u16string text(data.size() / 2, u'\0');
        std::copy_n(data.data(), text.size() * 2, reinterpret_cast<ce::BYTE*>(text.data()));
        host.print("sz " + ce::to_utf8(text.substr(0, text.find(u'\0'))));
    } else if (type == ce::REG_DWORD && size == 4) {
        ce::DWORD v;
        std::copy_n(data.data(), 4, reinterpret_cast<ce::BYTE*>(&v));
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%x", v);
        host.print(std::string("dword ") + buf);
    } else {
        host.print("binary " + hex_bytes(data.data(), data.size()));
    }
    return true;
}

bool registry_set(Host& host, const std::vector<std::string>& args) {
    if (args.size() < 3) return host.usage();
    ce::RegistryPath path;
    if (!parse_key(host, args[0], path)) return false;
    const std::u16string name = value_name(args[1]);
    const std::string& type = args[2];
    // The data is the remaining words joined with single blanks, so runs of blanks in an sz text
    // become one blank.
    const std::string data = joined(args, 3);
    std::vector<ce::BYTE> bytes;
    ce::DWORD reg_type;
    if (type == "sz") {
        std::u16string text = ce::from_utf8(data);
        // The string is stored with its terminating NUL: "ab" becomes 6 bytes.
        bytes.resize((text.size() + 1) * 2);
        std::copy_n(reinterpret_cast<const ce::BYTE*>(text.c_str()), bytes.size(), bytes.data());
        reg_type = ce::REG_SZ;
    } else if (type == "dword") {
        ce::DWORD v;
        if (!parse_dword(data, v)) return host.fail("registry set: not a dword: " + data);
        // The 4 bytes are taken in host byte order.
        bytes.assign(reinterpret_cast<const ce::BYTE*>(&v), reinterpret_cast<const ce::BYTE*>(&v) + 4);
        reg_type = ce::REG_DWORD;
    } else if (type == "binary") {
        if (!parse_hex_bytes(data, bytes)) return host.fail("registry set: not hex bytes: " + data);
        reg_type = ce::REG_BINARY;
    } else {
        return host.fail("registry set: type must be sz, dword or binary: " + type);
    }
    Key key;
    // Per the command's help text, this makes the key and its parents as needed before the value
    // is written.
    ce::LONG r = ce::reg_create_key_ex(path.root, path.sub_key.c_str(), ce::KEY_ALL_ACCESS, &key.handle);
    if (r == ce::ERROR_SUCCESS)
        r = ce::reg_set_value_ex(key.handle, name.c_str(), reg_type, bytes.data(), ce::DWORD(bytes.size()));
    return r == ce::ERROR_SUCCESS || host.fail("registry set " + args[0] + ": " + error_words(ce::DWORD(r)));
}

bool registry_delete(Host& host, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return host.usage();
    ce::RegistryPath path;
    if (!parse_key(host, args[0], path)) return false;
    ce::LONG r;
    // With one argument the whole key is deleted; a bare root such as HKLM has an empty sub-key
    // and is refused as access denied without a call.
    if (args.size() == 1) {
        r = path.sub_key.empty() ? ce::ERROR_ACCESS_DENIED : ce::reg_delete_key(path.root, path.sub_key.c_str());
    } else {
        // With a value name the key is opened for all access and only that value is deleted; ""
        // names the default value.
        Key key;
        r = ce::reg_open_key_ex(path.root, path.sub_key.c_str(), ce::KEY_ALL_ACCESS, &key.handle);
        if (r == ce::ERROR_SUCCESS) r = ce::reg_delete_value(key.handle, value_name(args[1]).c_str());
    }
    return r == ce::ERROR_SUCCESS || host.fail("registry delete " + joined(args, 0) + ": " + error_words(ce::DWORD(r)));
}

bool registry_export(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 2) return host.usage();
    ce::RegistryPath path;
    if (!parse_key(host, args[0], path)) return false;
    // args[1] is a path of the host's file system, not of the device.
    ce::LONG r = ce::export_registry_text(path.root, path.sub_key, std::filesystem::path(args[1]));
    return r == ce::ERROR_SUCCESS ||
           host.fail("registry export " + args[0] + " to " + args[1] + ": " + error_words(ce::DWORD(r)));
}

bool ls(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    std::u16string pattern = ce::from_utf8(args[0]);
    // A name without * or ? is looked up first: a missing one fails, and a folder gets "*" or "\*"
    // appended so its contents are listed ("\Windows" and "\Windows\" both become "\Windows\*"). A
    // plain file lists just itself.
    if (pattern.find_first_of(u"*?") == std::u16string::npos) {
        const ce::DWORD attrs = ce::get_file_attributes(pattern);
        if (attrs == ce::INVALID_FILE_ATTRIBUTES) return host.fail("ls: not found: " + args[0]);
        if (attrs & ce::FILE_ATTRIBUTE_DIRECTORY)
            pattern += (pattern.empty() || pattern.back() == u'\\' || pattern.back() == u'/') ? u"*" : u"\\*";
    }
    ce::WIN32_FIND_DATA data;
    ce::HANDLE search = ce::find_first_file(pattern, &data);
    if (search == ce::INVALID_HANDLE_VALUE) {
        // ERROR_FILE_NOT_FOUND means an empty folder or no match: nothing is printed and the
        // command succeeds.
        const ce::DWORD error = ce::get_last_error();
        // An empty folder, or nothing matches.
        return error == ce::ERROR_FILE_NOT_FOUND || host.fail("ls " + args[0] + ": " + error_words(error));
    }
    do {
        std::string name = ce::to_utf8(data.cFileName);
        host.print(data.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY ? name + "\\" : name);
    } while (ce::find_next_file(search, &data));
    ce::find_close(search);
    return true;
}

// A device text file: UTF-16 after an FF FE mark, else 8-bit text in the code page.
// A file a program is still writing (its log) can be read too.
bool cat(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    // Opened sharing both reading and writing, so a file a program still holds open for writing
    // can be read.
    const ce::HANDLE file = ce::create_file(ce::from_utf8(args[0]), ce::GENERIC_READ,
                                            ce::FILE_SHARE_READ | ce::FILE_SHARE_WRITE, ce::OPEN_EXISTING,
                                            ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE) return host.fail("cat " + args[0] + ": " + error_words(ce::get_last_error()));
    // The size is taken once; `got` may come back smaller, and only the bytes read are kept. An
    // empty file skips the read and prints nothing.
    std::string bytes(ce::get_file_size(file, nullptr), '\0');
    ce::DWORD got = 0;
    if (!bytes.empty()) ce::read_file(file, bytes.data(), ce::DWORD(bytes.size()), &got, nullptr);
    ce::close_handle(file);
    bytes.resize(got);
    std::u16string text;
    // After the FF FE mark, bytes pair up little-endian into UTF-16 units; an odd last byte is
    // dropped.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
    } else {
        text = ce::from_cp1252(bytes);
    }
    // CR, LF and CRLF each end one line: "a\r\nb" prints "a" and "b", "a\n\nb" prints "a", "" and
    // "b", and a break at the very end adds no empty line.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        host.print(ce::to_utf8(std::u16string_view(text).substr(start, end - start)));
        start = end;
        if (start < text.size() && text[start] == u'\r') ++start;
        if (start < text.size() && text[start] == u'\n') ++start;
    }
    return true;
}

}  // namespace

// These registry names have two words, so find_command matches both: "registry get HKLM\X" runs
// registry_get with args {"HKLM\X"}.
const std::vector<Command>& data_commands() {
    static const std::vector<Command> commands = {
        {"registry get", "KEY [VALUE]", "print a value: sz TEXT, dword 0xHEX, binary HEX..., or missing", registry_get},
        {"registry set", "KEY VALUE sz|dword|binary DATA",
         "write a value (a dword in decimal or as 0xHEX, binary as HEX bytes), making the key and its parents",
         registry_set},
        {"registry delete", "KEY [VALUE]", "delete a value, or a key with its subtree", registry_delete},
        {"registry export", "KEY FILE", "write a key and its subtree to a host file as .reg text", registry_export},
        {"ls", "PATH", "list a folder of the device (folders end in \\), or the names a pattern matches", ls},
        {"cat", "PATH", "print a device text file (UTF-16 with FF FE, else 8-bit) as UTF-8", cat},
    };
    return commands;
}

}  // namespace host
