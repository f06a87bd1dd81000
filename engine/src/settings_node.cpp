#include "engine/settings_node.h"

#include <algorithm>

#include "registry_values.h"

std::u16string SettingsNode::ReadString(const char16_t* name, ce::DWORD limit_bytes) {
    std::u16string buffer((limit_bytes + 1) / 2, u'\0');
    ce::DWORD size = limit_bytes;
    if (!GetString(name, buffer.data(), &size)) return {};
    return engine_detail::text_of(buffer.data(), std::min(size, limit_bytes));
}

ce::DWORD SettingsNode::ReadDword(const char16_t* name, ce::DWORD fallback) {
    ce::DWORD value = 0;
    return GetDword(name, &value) ? value : fallback;
}
