// Registry paths and exports as text, for the device host and tests: a key named by
// one path with its root ("HKLM\SOFTWARE\Koru\Keyloom"), and a key with its subtree
// written in the platform's .reg style. Reads the registry of Device::current().
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "ce/registry.h"

namespace ce {

// The root named by a long ("HKEY_LOCAL_MACHINE") or short ("HKLM") name, in any case;
// 0 when the name is none of them.
HKEY registry_root_from_name(std::u16string_view name);
// "HKEY_LOCAL_MACHINE" and so on; empty for anything but a predefined root.
std::u16string_view registry_root_name(HKEY root);

struct RegistryPath {
    HKEY root = 0;
    std::u16string sub_key;  // may be empty: the root itself
};
// Splits "HKLM\SOFTWARE\Koru" into HKEY_LOCAL_MACHINE and "SOFTWARE\Koru". False when
// the text does not start with a root name followed by "\" or the end.
bool parse_registry_path(std::u16string_view text, RegistryPath& out);

// Writes the key and its subtree, keys and values in creation order, as UTF-8 lines:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Koru]
//   @="default"
//   "Lang"="English"
//   "Version"=dword:0000002a
//   "Data"=hex:01,02
//   "Path"=hex(2):25,00,00,00
// REG_SZ data that is not a clean NUL-terminated text is written as hex(1). Returns
// ERROR_SUCCESS or the registry's error code (ERROR_FILE_NOT_FOUND for a missing key,
// ERROR_ACCESS_DENIED when the host file cannot be written).
LONG export_registry_text(HKEY root, std::u16string_view sub_key, std::ostream& out);
// The same into a host file, replaced whole: a temporary file beside it is written and
// renamed over it, so a crash leaves the old file or the new one, never a part. A
// missing key leaves the file as it was.
LONG export_registry_text(HKEY root, std::u16string_view sub_key, const std::filesystem::path& host_file);

}  // namespace ce
