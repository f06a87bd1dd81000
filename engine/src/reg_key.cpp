/*
 * Wraps a registry key handle as either a borrowed root or a subkey opened or created under a
 * valid parent, and forwards value reads, writes and subkey listing to the shared detail helpers.
 * Every call on an invalid key fails without touching the registry, and only keys this class
 * opened itself are closed.
 */
#include "engine/reg_key.h"

#include "ce/registry.h"
#include "registry_values.h"

namespace engine {

// A root key is borrowed: it is never closed here.
RegKey::RegKey(ce::HKEY root) : key_(root), owned_(false), valid_(root != 0) {}

RegKey::RegKey(const RegKey& parent, std::u16string_view path, int mode) {
    if (!parent.valid_ || (mode != kOpen && mode != kCreate)) return;
    const std::u16string sub_key(path);
    const ce::LONG rc = mode == kCreate ? ce::reg_create_key_ex(parent.key_, sub_key.c_str(), 0, &key_)
                                        : ce::reg_open_key_ex(parent.key_, sub_key.c_str(), 0, &key_);
    valid_ = owned_ = rc == ce::ERROR_SUCCESS;
    if (!valid_) key_ = 0;
}

RegKey::~RegKey() {
    if (owned_) ce::reg_close_key(key_);
}

bool RegKey::GetDword(const char16_t* name, ce::DWORD* value) const {
    return valid_ && detail::read_dword(key_, name, value);
}

bool RegKey::GetString(const char16_t* name, std::u16string* text, ce::DWORD limit_bytes) const {
    return valid_ && detail::read_string(key_, name, text, limit_bytes);
}

bool RegKey::SetDword(const char16_t* name, ce::DWORD value) {
    return valid_ && detail::write_dword(key_, name, value);
}

bool RegKey::SetString(const char16_t* name, std::u16string_view text) {
    return valid_ && detail::write_string(key_, name, text);
}

void RegKey::EnumSubkeys(const std::function<void(RegKey&, std::u16string_view)>& callback) {
    if (!valid_) return;
    // The names are all collected before the first callback runs, so the callback may add or
    // remove subkeys without upsetting the walk.
    for (const std::u16string& name : detail::subkey_names(key_)) callback(*this, name);
}

}  // namespace engine
