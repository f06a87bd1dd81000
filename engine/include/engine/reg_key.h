// RegKey: a small owning wrapper for the resident program's direct registry steps
// (key-command redirection, the resident window's handle). The settings tree goes
// through RegistryNode instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace engine {

class RegKey {
public:
    static constexpr int kOpen = 0;    // open an existing key only
    static constexpr int kCreate = 1;  // create the key when missing

    // Wraps a root such as HKEY_LOCAL_MACHINE; not closed on destruction.
    explicit RegKey(ce::HKEY root);
    // `path` below `parent` in the given mode; any other mode gives an invalid key.
    RegKey(const RegKey& parent, std::u16string_view path, int mode);
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool IsValid() const { return valid_; }
    ce::HKEY Handle() const { return key_; }

    // A null or empty value name is the key's default value. Every call fails on an
    // invalid key.
    bool GetDword(const char16_t* name, ce::DWORD* value) const;
    // A string of at most `limit_bytes` bytes, terminator included.
    bool GetString(const char16_t* name, std::u16string* text, ce::DWORD limit_bytes) const;
    bool SetDword(const char16_t* name, ce::DWORD value);
    bool SetString(const char16_t* name, std::u16string_view text);
    // Calls `callback(*this, subkey name)` for every subkey, in enumeration order.
    void EnumSubkeys(const std::function<void(RegKey&, std::u16string_view)>& callback);

private:
    ce::HKEY key_ = 0;
    bool owned_ = false;
    bool valid_ = false;
};

}  // namespace engine
