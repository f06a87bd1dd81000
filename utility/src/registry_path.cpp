/*
 * Reads, writes, deletes and lists registry data named by text paths that begin with one of four
 * root names, such as HKEY_LOCAL_MACHINE\Software\Name. split_registry_path turns the text into a
 * root handle and a sub-key. Key opens or creates that sub-key and closes it when it leaves scope,
 * and each public function opens its own Key for its one call. Reads go through query, which asks
 * first with a tiny buffer and retries with the size the registry reports. DWORD and string data
 * are converted byte by byte in little-endian order.
 */
#include "utility/registry_path.h"

#include "ce/registry.h"

namespace os {
namespace {

struct RootName {
    std::u16string_view name;
    ce::HKEY key;
};
constexpr RootName kRoots[] = {
    {u"HKEY_CLASSES_ROOT", ce::HKEY_CLASSES_ROOT},
    {u"HKEY_LOCAL_MACHINE", ce::HKEY_LOCAL_MACHINE},
    {u"HKEY_USERS", ce::HKEY_USERS},
    {u"HKEY_CURRENT_USER", ce::HKEY_CURRENT_USER},
};

// An open key, closed with the object; 0 when the path does not open.
class Key {
public:
    // When create is set, reg_create_key_ex is used, which also makes a missing key. A path that
    // does not split leaves key_ at 0.
    Key(std::u16string_view path, ce::DWORD access, bool create) {
        ce::HKEY root = 0;
        std::u16string sub_key;
        if (!split_registry_path(path, root, sub_key)) return;
        ce::LONG rc = create ? ce::reg_create_key_ex(root, sub_key.c_str(), access, &key_)
                             : ce::reg_open_key_ex(root, sub_key.c_str(), access, &key_);
        // key_ is cleared on failure so that the object tests false and the destructor closes
        // nothing.
        if (rc != ce::ERROR_SUCCESS) key_ = 0;
    }
    ~Key() {
        if (key_) ce::reg_close_key(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != 0; }
    ce::HKEY get() const { return key_; }

private:
    ce::HKEY key_ = 0;
};

// The data of a value of type `wanted`; false for a missing value or another type.
// The first query's buffer is `probe` bytes long (non-null even when 0).
bool query(ce::HKEY key, std::u16string_view name, ce::DWORD wanted, ce::DWORD probe, std::vector<std::uint8_t>& data) {
    const std::u16string value_name(name);
    std::uint8_t first[1] = {};
    ce::DWORD type = 0, size = probe;
    // For a REG_DWORD value with probe 1, the first call fails with ERROR_MORE_DATA and sets size
    // to 4. The second call then reads the 4 bytes into data.
    ce::LONG rc = ce::reg_query_value_ex(key, value_name.c_str(), &type, first, &size);
    // The type is checked before the result code, so a value of another type is refused even when
    // its data would fit.
    if (type != wanted) return false;
    if (rc == ce::ERROR_SUCCESS) {
        data.assign(first, first + size);
        return true;
    }
    if (rc != ce::ERROR_MORE_DATA) return false;
    data.assign(size, 0);
    rc = ce::reg_query_value_ex(key, value_name.c_str(), &type, data.data(), &size);
    data.resize(size);
    return rc == ce::ERROR_SUCCESS && type == wanted;
}

bool write(std::u16string_view path, std::u16string_view name, ce::DWORD type, const void* data, std::size_t size) {
    // Each write opens the key with full access and creates it when missing.
    Key key(path, ce::KEY_ALL_ACCESS, true);
    return key && ce::reg_set_value_ex(key.get(), std::u16string(name).c_str(), type,
                                       static_cast<const ce::BYTE*>(data), ce::DWORD(size)) == ce::ERROR_SUCCESS;
}

// Enumerates names with `next(index, buffer, size)` until it fails; a name longer than
// the buffer is asked for again with the size the registry reports.
template <class Next>
std::vector<std::u16string> list(std::u16string_view path, Next next) {
    std::vector<std::u16string> names;
    Key key(path, ce::KEY_ENUMERATE_SUB_KEYS, false);
    if (!key) return names;
    // The buffer starts with room for 256 characters. A longer name grows the buffer, and the same
    // index is asked for again without advancing.
    std::u16string buffer(256, u'\0');
    for (ce::DWORD index = 0;;) {
        ce::DWORD size = ce::DWORD(buffer.size());
        ce::LONG rc = next(key.get(), index, buffer.data(), &size);
        // ERROR_MORE_DATA without a larger reported size ends the listing like any other failure,
        // as does running out of entries.
        if (rc == ce::ERROR_MORE_DATA && size > buffer.size()) {
            buffer.resize(size);
            continue;
        }
        if (rc != ce::ERROR_SUCCESS) break;
        names.emplace_back(buffer.data(), size);
        ++index;
    }
    return names;
}

}  // namespace

// HKEY_LOCAL_MACHINE\Software\X gives HKEY_LOCAL_MACHINE and Software\X, and a bare root gives an
// empty sub_key. HKEY_USERSX fails because the root name must be followed by a backslash or
// nothing.
bool split_registry_path(std::u16string_view path, ce::HKEY& root, std::u16string& sub_key) {
    root = 0;
    sub_key.clear();
    for (const RootName& r : kRoots) {
        if (!path.starts_with(r.name)) continue;
        std::u16string_view rest = path.substr(r.name.size());
        if (!rest.empty() && rest.front() != u'\\') return false;
        root = r.key;
        if (!rest.empty()) sub_key = rest.substr(1);
        return true;
    }
    return false;
}

bool read_registry_dword(std::u16string_view path, std::u16string_view name, ce::DWORD& value) {
    Key key(path, ce::KEY_READ, true);
    if (!key) return false;
    std::vector<std::uint8_t> data;
    if (query(key.get(), name, ce::REG_DWORD, 1, data) && data.size() == 4)
        value = ce::DWORD(data[0]) | ce::DWORD(data[1]) << 8 | ce::DWORD(data[2]) << 16 | ce::DWORD(data[3]) << 24;
    return true;
}

bool write_registry_dword(std::u16string_view path, std::u16string_view name, ce::DWORD value) {
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    return write(path, name, ce::REG_DWORD, bytes, 4);
}

bool read_registry_string(std::u16string_view path, std::u16string_view name, std::u16string& text) {
    Key key(path, ce::KEY_READ, true);
    std::vector<std::uint8_t> data;
    if (!key || !query(key.get(), name, ce::REG_SZ, 1, data)) return false;
    // Each pair of bytes forms one UTF-16 unit, an odd last byte is dropped, and the text ends at
    // the first NUL.
    std::u16string read(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < read.size(); ++i) read[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    text = read.substr(0, read.find(u'\0'));
    return true;
}

bool write_registry_string(std::u16string_view path, std::u16string_view name, std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    // The two zero bytes add the terminating NUL carried in the REG_SZ data.
    bytes.insert(bytes.end(), 2, 0);
    return write(path, name, ce::REG_SZ, bytes.data(), bytes.size());
}

bool read_registry_binary(std::u16string_view path, std::u16string_view name, std::vector<std::uint8_t>& data) {
    Key key(path, ce::KEY_READ, true);
    std::vector<std::uint8_t> read;
    if (!key || !query(key.get(), name, ce::REG_BINARY, 0, read)) return false;
    data = std::move(read);
    return true;
}

bool write_registry_binary(std::u16string_view path, std::u16string_view name, const void* data, std::size_t size) {
    return write(path, name, ce::REG_BINARY, data, size);
}

bool delete_registry_key(std::u16string_view path) {
    ce::HKEY root = 0;
    std::u16string sub_key;
    // An empty sub_key is refused, so a bare root name is never passed to reg_delete_key.
    if (!split_registry_path(path, root, sub_key) || sub_key.empty()) return false;
    return ce::reg_delete_key(root, sub_key.c_str()) == ce::ERROR_SUCCESS;
}

bool delete_registry_value(std::u16string_view path, std::u16string_view name) {
    Key key(path, ce::KEY_SET_VALUE, false);
    // This also returns true when the key does not open.
    return !key || ce::reg_delete_value(key.get(), std::u16string(name).c_str()) == ce::ERROR_SUCCESS;
}

std::vector<std::u16string> list_registry_keys(std::u16string_view path) {
    return list(path, [](ce::HKEY key, ce::DWORD index, char16_t* name, ce::DWORD* size) {
        return ce::reg_enum_key_ex(key, index, name, size);
    });
}

std::vector<std::u16string> list_registry_values(std::u16string_view path) {
    return list(path, [](ce::HKEY key, ce::DWORD index, char16_t* name, ce::DWORD* size) {
        return ce::reg_enum_value(key, index, name, size, nullptr, nullptr, nullptr);
    });
}

}  // namespace os
