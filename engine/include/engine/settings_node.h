// SettingsNode: the abstract tree of named values through which the button settings
// and the actions read and write themselves, so the same code serves the registry
// (RegistryNode) and in-memory documents. Child nodes are shared through RefHandle.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"
#include "engine/ref_handle.h"

namespace engine {

class SettingsNode;
using NodeHandle = RefHandle<SettingsNode>;

// Room for a path of the platform's longest (259 characters) and its terminator: the
// limit for reading a stored path, such as a program's shortcut.
inline constexpr ce::DWORD kPathTextLimitBytes = 260 * sizeof(char16_t);

class SettingsNode {
public:
    virtual ~SettingsNode() = default;

    // Removes every child subtree.
    virtual bool DeleteAllChildren() = 0;
    virtual bool SetString(const char16_t* name, std::u16string_view text) = 0;
    virtual bool SetDword(const char16_t* name, ce::DWORD value) = 0;
    // Copies the stored bytes into `buffer` of *byte_size bytes (no terminator is
    // added); *byte_size becomes the stored size. False for a null buffer, a missing
    // value or one that does not fit.
    virtual bool GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) = 0;
    virtual bool GetDword(const char16_t* name, ce::DWORD* value) = 0;
    // The registry key under the node, 0 for other stores.
    virtual ce::HKEY RawKey() = 0;
    // The node's own name (for a root: the path it was opened with).
    virtual const std::u16string& Name() const = 0;
    // The child of that name, created when missing.
    virtual NodeHandle MakeChild(std::u16string_view name) = 0;
    virtual ce::DWORD ChildCount() = 0;
    // The index-th child in name order; empty when out of range.
    virtual NodeHandle ChildAt(int index) = 0;
    // The child of that name, or an empty handle when it does not exist.
    virtual NodeHandle OpenChild(std::u16string_view name) = 0;

    // A string value of at most `limit_bytes` bytes (terminator included), up to its
    // first NUL; empty when missing or too long.
    std::u16string ReadString(const char16_t* name, ce::DWORD limit_bytes = 512);
    // A DWORD value, or `fallback` when missing.
    ce::DWORD ReadDword(const char16_t* name, ce::DWORD fallback = 0);
};

}  // namespace engine
