// The device registry as the suite calls it: keys under predefined roots, typed
// values of raw bytes, enumeration in creation order, the platform's sizing rules.
// Names are case-insensitive and case-preserving. Works from emulated threads and
// from host threads inside a ce::HostScope.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce {

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr DWORD KEY_NOTIFY = 0x0010;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// All return ERROR_SUCCESS or an error code. `sub_key` may be nullptr or empty and may
// hold several names separated by "\" (empty names are skipped); create makes every
// missing key on the way. Access masks are accepted and not enforced. Errors:
// ERROR_INVALID_HANDLE for an unknown or closed key (or no device), ERROR_KEY_DELETED
// for a handle whose key was deleted, ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_INVALID_PARAMETER for a name over the limits (key names 255 characters, 512
// levels, value names 16383 characters) or a missing out pointer.
LONG reg_create_key_ex(HKEY key, const char16_t* sub_key, DWORD access, HKEY* result, DWORD* disposition = nullptr);
LONG reg_open_key_ex(HKEY key, const char16_t* sub_key, DWORD access, HKEY* result);
LONG reg_close_key(HKEY key);
// A value name of nullptr or empty is the key's default value. With data == nullptr
// only the size is returned. A buffer too small gives ERROR_MORE_DATA, the needed size
// and an untouched buffer.
LONG reg_query_value_ex(HKEY key, const char16_t* value_name, DWORD* type, BYTE* data, DWORD* data_size);
// A set that would take a key's values together past 4 GB gives ERROR_NOT_ENOUGH_MEMORY
// and changes nothing.
LONG reg_set_value_ex(HKEY key, const char16_t* value_name, DWORD type, const BYTE* data, DWORD data_size);
LONG reg_delete_value(HKEY key, const char16_t* value_name);
// Deletes the key with its whole subtree; open handles to it fail afterwards. An empty
// `sub_key` deletes `key` itself (a root cannot be deleted: ERROR_ACCESS_DENIED).
LONG reg_delete_key(HKEY key, const char16_t* sub_key);
// Indexes follow creation order; past the end: ERROR_NO_MORE_ITEMS. Name sizes are in
// characters, including room for the terminating NUL on input, excluding it on output.
// A name or data buffer too small gives ERROR_MORE_DATA, nothing copied, and the sizes
// needed (the name's including its NUL, the data's in bytes).
LONG reg_enum_key_ex(HKEY key, DWORD index, char16_t* name, DWORD* name_size);
LONG reg_enum_value(HKEY key, DWORD index, char16_t* name, DWORD* name_size, DWORD* type, BYTE* data, DWORD* data_size);
// Lengths of the longest subkey and value names in characters, of the longest data in
// bytes. Every out pointer may be nullptr.
LONG reg_query_info_key(HKEY key, DWORD* sub_keys, DWORD* max_sub_key_len, DWORD* values, DWORD* max_value_name_len,
                        DWORD* max_value_len);
// Writes the whole registry to its file now (atomically; nothing when it is unchanged).
LONG reg_flush_key(HKEY key);
// A number that moves with every change of a key or value of the registry, so that a
// caller who saw the same number before knows that nothing it read has changed since.
// 0 without a device.
std::uint64_t reg_change_count();

}  // namespace ce
