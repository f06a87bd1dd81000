// What the device keeps about files beyond their bytes: attributes and creation
// time, by folded device path. Stored as text in the device root ("attributes.dat"):
//   ce-attributes 1
//   <attributes, hex> <creation FILETIME, hex; 0 unknown> <folded device path>
// Unreadable lines are skipped; a damaged file loses only those entries (the device
// keeps the damaged file aside and reports it).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce::files {

struct FileMeta {
    DWORD attributes = 0;       // kept bits only: never DIRECTORY or NORMAL
    std::uint64_t created = 0;  // FILETIME; 0 when unknown
    bool operator==(const FileMeta&) const = default;
};

using MetaMap = std::map<std::u16string, FileMeta, std::less<>>;

// `problem`, when given, is set to what is wrong with the first unreadable line
// ("line 3: unreadable entry"), and left empty for a sound store.
MetaMap parse_attribute_store(std::string_view text, std::string* problem = nullptr);
std::string format_attribute_store(const MetaMap& entries);

}  // namespace ce::files
