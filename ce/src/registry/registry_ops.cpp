// Key and value operations of the registry, with the platform's sizing rules.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel/core.h"
#include "registry/registry_area.h"

namespace ce {
namespace {

// A null string reads as the empty name.
std::u16string_view text_of(const char16_t* s) { return s ? std::u16string_view(s) : u""; }

// Handle values are device-wide; drawn before the registry mutex is taken.
HKEY draw_handle_value(Device& device) {
    DeviceCore& core = device.core();
    std::lock_guard lk(core.mu);
    // Only the device-wide core mutex is held, and it is released on return.
    return core.new_handle_value();
}

// Copies `text` and a NUL into name[*size] or reports the size needed (NUL included).
bool fits(std::u16string_view text, const DWORD* size) { return text.size() < *size; }

// Callers check fits() first. For "Lang" in a 5-unit buffer, this copies 4 units and a NUL and
// sets *size to 4, without the NUL.
void copy_name(std::u16string_view text, char16_t* name, DWORD* size) {
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    *size = DWORD(text.size());
}

}  // namespace

LONG RegistryArea::create_key(HKEY key, const char16_t* sub_key, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string_view> names;
    // A malformed path is an invalid parameter here, while open_key and delete_key report it as
    // not found.
    if (!split_key_path(text_of(sub_key), names)) return ERROR_INVALID_PARAMETER;
    HKEY value = draw_handle_value(device_);
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    // The depth is checked before any key is made, so a path that is too deep adds nothing.
    if (node->depth() + names.size() > std::size_t(kMaxKeyDepth)) return ERROR_INVALID_PARAMETER;
    bool created = false;
    for (auto name : names) {
        // `created` is overwritten for each name, so the disposition reports only the last one.
        // For "A\B" with A existing and B new, it reports a new key; an empty path reports an
        // existing key.
        node = &node->add_key(name, &created);
        if (created) {
            log_.key_added(*node);
            // Each new key is logged, and its parent is noted as changed.
            note_change(*node->parent());
        }
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = add_handle(value, *node);
    return ERROR_SUCCESS;
}

LONG RegistryArea::open_key(HKEY key, const char16_t* sub_key, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string_view> names;
    if (!split_key_path(text_of(sub_key), names)) return ERROR_FILE_NOT_FOUND;
    HKEY value = draw_handle_value(device_);
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    for (auto name : names)
        if (!(node = node->find_key(name))) return ERROR_FILE_NOT_FOUND;
    *result = add_handle(value, *node);
    return ERROR_SUCCESS;
}

LONG RegistryArea::close_key(HKEY key) {
    std::lock_guard lk(mu_);
    // Root handles are not in open_, and closing one succeeds without effect.
    if (tree_.root(key)) return ERROR_SUCCESS;
    if (!open_.erase(key)) return ERROR_INVALID_HANDLE;
    // last_key_ is dropped when it names the closed handle.
    if (key == last_key_) forget_last_key();
    return ERROR_SUCCESS;
}

LONG RegistryArea::query_value(HKEY key, const char16_t* name, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    const std::optional<RegValue> v = node->find_value(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type();
    // The cases are: no size pointer gives only the type; no data pointer reports the size and
    // succeeds; a buffer that is too small gets the needed size and ERROR_MORE_DATA. For example,
    // an 8-byte value with *size of 4 sets *size to 8 and copies nothing.
    if (!size) return ERROR_SUCCESS;
    const DWORD needed = DWORD(v->data().size());
    const bool copy = data && *size >= needed;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (!copy) return ERROR_MORE_DATA;
    std::copy(v->data().begin(), v->data().end(), data);
    return ERROR_SUCCESS;
}

LONG RegistryArea::set_value(HKEY key, const char16_t* name, DWORD type, const BYTE* data, DWORD size) {
    // Null data is allowed only with size 0, which stores an empty value.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    const std::u16string_view n = text_of(name);
    if (n.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    const std::uint32_t at = node->set_value(n, type, data, size);
    // kNone means set_value stored nothing, so nothing is logged.
    if (at == HashedPositions::kNone) return ERROR_NOT_ENOUGH_MEMORY;
    // The log needs the position to flag that value for take().
    log_.value_set(*node, at);
    note_change(*node);
    return ERROR_SUCCESS;
}

LONG RegistryArea::delete_value(HKEY key, const char16_t* name) {
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    const std::u16string_view n = text_of(name);
    // A missing value fails before logging, so it writes no removal line. The removal is logged
    // before remove_value because the log needs the node to still hold the value.
    if (!node->find_value(name)) return ERROR_FILE_NOT_FOUND;
    log_.value_removed(*node, n);
    node->remove_value(n);
    note_change(*node);
    return ERROR_SUCCESS;
}

LONG RegistryArea::delete_key(HKEY key, const char16_t* sub_key) {
    std::vector<std::u16string_view> names;
    if (!split_key_path(text_of(sub_key), names)) return ERROR_FILE_NOT_FOUND;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    // An empty sub-key deletes the handle's own key, restated as its name under its parent. A root
    // has no parent and cannot be deleted.
    if (names.empty()) {  // the key itself
        if (!node->parent()) return ERROR_ACCESS_DENIED;
        names.push_back(node->name());
        node = node->parent();
    }
    // Every name but the last must exist as a key, and the last must exist under it.
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (!(node = node->find_key(names[i]))) return ERROR_FILE_NOT_FOUND;
    if (!node->find_key(names.back())) return ERROR_FILE_NOT_FOUND;
    // Logged while the subkey still exists, before remove_key.
    log_.key_removed(*node, names.back());
    node->remove_key(names.back());
    note_change(*node);
    return ERROR_SUCCESS;
}

LONG RegistryArea::enum_key(HKEY key, DWORD index, char16_t* name, DWORD* name_size) {
    if (!name || !name_size) return ERROR_INVALID_PARAMETER;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    if (index >= node->keys().size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string_view n = node->keys()[index]->name();
    // The buffer needs room for the NUL: a 4-unit name needs *name_size of at least 5, and
    // otherwise gets 5 with ERROR_MORE_DATA.
    if (!fits(n, name_size)) {
        *name_size = DWORD(n.size() + 1);
        return ERROR_MORE_DATA;
    }
    copy_name(n, name, name_size);
    return ERROR_SUCCESS;
}

LONG RegistryArea::enum_value(HKEY key, DWORD index, char16_t* name, DWORD* name_size, DWORD* type, BYTE* data,
                              DWORD* data_size) {
    if (!name || !name_size || (data && !data_size)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    if (index >= node->values().size()) return ERROR_NO_MORE_ITEMS;
    // Works on a copy of the value.
    const RegValue v = node->values()[index];
    if (type) *type = v.type();
    const DWORD needed = DWORD(v.data().size());
    // If the name or the data does not fit, both needed sizes are reported and nothing is copied.
    if (!fits(v.name(), name_size) || (data && *data_size < needed)) {
        *name_size = DWORD(v.name().size() + 1);
        if (data_size) *data_size = needed;
        return ERROR_MORE_DATA;
    }
    copy_name(v.name(), name, name_size);
    if (data) std::copy(v.data().begin(), v.data().end(), data);
    // *data_size is set on success even when no data buffer was given.
    if (data_size) *data_size = needed;
    return ERROR_SUCCESS;
}

LONG RegistryArea::query_info(HKEY key, DWORD* sub_keys, DWORD* max_sub_key_len, DWORD* values,
                              DWORD* max_value_name_len, DWORD* max_value_len) {
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    // Name maxima are in characters without the NUL; the data maximum is in bytes.
    std::size_t key_len = 0, name_len = 0, data_len = 0;
    for (const auto& k : node->keys()) key_len = std::max(key_len, k->name().size());
    for (const auto& v : node->values()) {
        name_len = std::max(name_len, v.name().size());
        data_len = std::max(data_len, v.data().size());
    }
    if (sub_keys) *sub_keys = DWORD(node->keys().size());
    if (max_sub_key_len) *max_sub_key_len = DWORD(key_len);
    if (values) *values = DWORD(node->values().size());
    if (max_value_name_len) *max_value_name_len = DWORD(name_len);
    if (max_value_len) *max_value_len = DWORD(data_len);
    return ERROR_SUCCESS;
}

LONG RegistryArea::flush(HKEY key) {
    {
        std::lock_guard lk(mu_);
        RegNode* node;
        if (LONG rc = resolve(key, node)) return rc;
        if (!store_.writable()) return ERROR_ACCESS_DENIED;
        // cut() runs under mu_, and write() runs after mu_ is released.
        cut(false);
    }
    const int error = write();
    if (!error) return ERROR_SUCCESS;
    // ENOSPC and EDQUOT map to a full disk; any other errno maps to access denied.
    return error == ENOSPC || error == EDQUOT ? LONG(ERROR_DISK_FULL) : LONG(ERROR_ACCESS_DENIED);
}

LONG RegistryArea::visit(HKEY key, std::u16string_view sub_key, const std::function<void(const RegNode&)>& fn) {
    std::vector<std::u16string_view> names;
    if (!split_key_path(sub_key, names)) return ERROR_FILE_NOT_FOUND;
    std::lock_guard lk(mu_);
    RegNode* node;
    if (LONG rc = resolve(key, node)) return rc;
    for (auto name : names)
        if (!(node = node->find_key(name))) return ERROR_FILE_NOT_FOUND;
    // `fn` runs while mu_ is held.
    fn(*node);
    return ERROR_SUCCESS;
}

}  // namespace ce
