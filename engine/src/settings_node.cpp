/*
 * Gives every settings node typed reads with fallbacks, built on its own GetString and GetDword.
 */
#include "engine/settings_node.h"

#include "registry_values.h"

namespace engine {

std::u16string SettingsNode::ReadString(const char16_t* name, ce::DWORD limit_bytes) {
    std::u16string text;
    detail::read_limited(limit_bytes, &text,
                         [&](char16_t* buffer, ce::DWORD* size) { return GetString(name, buffer, size); });
    // A failed read leaves text empty.
    return text;
}

ce::DWORD SettingsNode::ReadDword(const char16_t* name, ce::DWORD fallback) {
    ce::DWORD value = 0;
    return GetDword(name, &value) ? value : fallback;
}

}  // namespace engine
