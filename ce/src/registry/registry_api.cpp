// The registry functions of registry.h: the calling thread's device, then its area.
#include "registry/registry_area.h"

namespace ce {

// Each call that changes the tree signals watches only after the area's method has returned and
// released its mutex, so each `on_change` callback runs with no registry lock held.
LONG reg_create_key_ex(HKEY key, const char16_t* sub_key, DWORD, HKEY* result, DWORD* disposition) {
    RegistryArea* r = current_registry();
    if (!r) return ERROR_INVALID_HANDLE;
    const LONG rc = r->create_key(key, sub_key, result, disposition);
    // This runs whatever `rc` is; `signal_changes` first reads an atomic flag and does nothing
    // more when no watch is due.
    r->signal_changes();
    return rc;
}

LONG reg_open_key_ex(HKEY key, const char16_t* sub_key, DWORD, HKEY* result) {
    RegistryArea* r = current_registry();
    // Calls that only read do not signal. Without a device, every call here answers
    // ERROR_INVALID_HANDLE and touches nothing.
    return r ? r->open_key(key, sub_key, result) : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_close_key(HKEY key) {
    RegistryArea* r = current_registry();
    return r ? r->close_key(key) : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_query_value_ex(HKEY key, const char16_t* value_name, DWORD* type, BYTE* data, DWORD* data_size) {
    RegistryArea* r = current_registry();
    return r ? r->query_value(key, value_name, type, data, data_size) : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_set_value_ex(HKEY key, const char16_t* value_name, DWORD type, const BYTE* data, DWORD data_size) {
    RegistryArea* r = current_registry();
    if (!r) return ERROR_INVALID_HANDLE;
    const LONG rc = r->set_value(key, value_name, type, data, data_size);
    // As with key creation, the signal comes after `set_value` has returned, and its result code
    // is passed back as it was.
    r->signal_changes();
    return rc;
}

LONG reg_delete_value(HKEY key, const char16_t* value_name) {
    RegistryArea* r = current_registry();
    if (!r) return ERROR_INVALID_HANDLE;
    const LONG rc = r->delete_value(key, value_name);
    r->signal_changes();
    return rc;
}

LONG reg_delete_key(HKEY key, const char16_t* sub_key) {
    RegistryArea* r = current_registry();
    if (!r) return ERROR_INVALID_HANDLE;
    const LONG rc = r->delete_key(key, sub_key);
    r->signal_changes();
    return rc;
}

LONG reg_enum_key_ex(HKEY key, DWORD index, char16_t* name, DWORD* name_size) {
    RegistryArea* r = current_registry();
    return r ? r->enum_key(key, index, name, name_size) : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_enum_value(HKEY key, DWORD index, char16_t* name, DWORD* name_size, DWORD* type, BYTE* data,
                    DWORD* data_size) {
    RegistryArea* r = current_registry();
    return r ? r->enum_value(key, index, name, name_size, type, data, data_size) : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_query_info_key(HKEY key, DWORD* sub_keys, DWORD* max_sub_key_len, DWORD* values, DWORD* max_value_name_len,
                        DWORD* max_value_len) {
    RegistryArea* r = current_registry();
    return r ? r->query_info(key, sub_keys, max_sub_key_len, values, max_value_name_len, max_value_len)
             : LONG(ERROR_INVALID_HANDLE);
}

LONG reg_flush_key(HKEY key) {
    RegistryArea* r = current_registry();
    return r ? r->flush(key) : LONG(ERROR_INVALID_HANDLE);
}

// Returns 0 without a device. Otherwise the counter moves with each change of the tree, so two
// readings that differ show that the registry changed between them.
std::uint64_t reg_change_count() {
    RegistryArea* r = current_registry();
    return r ? r->change_count() : 0;
}

}  // namespace ce
