/*
 * Stores a soft key's label as the default value of its Today key, whose name is the key code in
 * decimal, such as 112.
 */
#include "today_labels.h"

#include "ce/registry.h"
#include "engine/reg_key.h"
#include "text_numbers.h"

namespace engine {

namespace detail {

void SetTodayLabel(ce::DWORD code, std::u16string_view label) {
    RegKey key(RegKey(ce::HKEY_CURRENT_USER), u"Software\\Microsoft\\Today\\Keys\\" + decimal(code), RegKey::kOpen);
    key.SetString(nullptr, label);
}

}  // namespace detail

}  // namespace engine
