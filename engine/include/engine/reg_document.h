// The .reg exchange file: button configurations exported to and imported from a text
// file, held in memory as a tree of sections that is a SettingsNode, so the
// button-settings database saves into it and imports from it as it does with the
// registry.
//
// The file is UTF-16LE without a byte-order mark; every line ends with the two bytes
// 0D 0A:
//   [<root>\<sub-key>\<name>\...]        a section, by its full path
//   "<name>"=DWORD:<lower-case hex>      a 32-bit value
//   "<name>"="<text>"                    a text (it runs to the line's last quote)
// Other lines are ignored. Reading and writing work on bytes; the file itself is the
// caller's.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings_node.h"

namespace engine {

class RegSection;
using SectionHandle = RefHandle<RegSection>;

namespace detail {

// Entries kept sorted by name in code-unit order. Files list names in that order, so
// reading one only ever appends.
template <class T>
class SortedByName {
public:
    using Entry = std::pair<std::u16string, T>;

    T* Find(std::u16string_view name) {
        const auto at = Place(name);
        return at != entries_.end() && at->first == name ? &at->second : nullptr;
    }
    // The entry of that name; `make()` gives its value when it is missing.
    template <class Make>
    T& Get(std::u16string_view name, Make make) {
        const auto at = entries_.empty() || entries_.back().first < name ? entries_.end() : Place(name);
        if (at != entries_.end() && at->first == name) return at->second;
        return entries_.emplace(at, std::u16string(name), make())->second;
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    typename std::vector<Entry>::iterator Place(std::u16string_view name) {
        return std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const Entry& entry, std::u16string_view n) { return entry.first < n; });
    }

    std::vector<Entry> entries_;
};

}  // namespace detail

class RegSection : public SettingsNode {
public:
    explicit RegSection(std::u16string name) : name_(std::move(name)) {}

    // Children only; the section's own values stay.
    bool DeleteAllChildren() override;
    bool SetString(const char16_t* name, std::u16string_view text) override;
    bool SetDword(const char16_t* name, ce::DWORD value) override;
    // The text with its terminator, as the registry stores a string.
    bool GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) override;
    bool GetDword(const char16_t* name, ce::DWORD* value) override;
    ce::HKEY RawKey() override { return 0; }
    const std::u16string& Name() const override { return name_; }
    NodeHandle MakeChild(std::u16string_view name) override { return Child(name); }
    ce::DWORD ChildCount() override { return ce::DWORD(children_.Entries().size()); }
    // In code-unit name order.
    NodeHandle ChildAt(int index) override;
    NodeHandle OpenChild(std::u16string_view name) override;

    // The child of that name, created when missing.
    SectionHandle Child(std::u16string_view name);
    // Store or replace a value; the name is taken whole, NULs included.
    void PutString(std::u16string_view name, std::u16string_view text);
    void PutDword(std::u16string_view name, ce::DWORD value);

    // Same names, values and children, all the way down.
    friend bool operator==(const RegSection& a, const RegSection& b);

protected:
    // Appends the lines of this section, at `path`, and of its children, depth first.
    void Write(const std::u16string& path, std::u16string& out) const;

private:
    std::u16string name_;
    detail::SortedByName<ce::DWORD> dwords_;
    detail::SortedByName<std::u16string> strings_;
    detail::SortedByName<SectionHandle> children_;
};

// The root of a file's tree: the section named by the sub-key, at `root\sub_key`; a
// section's path is its parent's, a backslash and its name.
class RegDocument final : public RegSection {
public:
    RegDocument(std::u16string_view root, std::u16string_view sub_key)
        : RegSection(std::u16string(sub_key)), path_(std::u16string(root) + u"\\" + std::u16string(sub_key)) {}

    const std::u16string& Path() const { return path_; }
    // Adds a file's sections and values to the tree. Lines that do not read are
    // skipped; nothing fails.
    void Parse(std::span<const unsigned char> bytes);
    // The whole tree in the file's form.
    std::string Bytes() const;

private:
    std::u16string path_;
};

}  // namespace engine
