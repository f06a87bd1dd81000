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
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings_node.h"

class RegSection;
using SectionHandle = RefHandle<RegSection>;

namespace engine_detail {

// A section's values by name, in code-unit order. Names that come in order are
// appended; others are appended too and the whole put in order (the name put last
// winning) when next read, so reading a file costs O(n log n) whatever its order.
template <class T>
class NamedValues {
public:
    using Entry = std::pair<std::u16string, T>;

    void Put(std::u16string_view name, T value) {
        if (sorted_ && !entries_.empty() && !(entries_.back().first < name)) {
            if (T* found = Find(name)) {
                *found = std::move(value);
                return;
            }
            sorted_ = false;
        }
        entries_.emplace_back(std::u16string(name), std::move(value));
    }
    T* Find(std::u16string_view name) const {
        Settle();
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                         [](const Entry& entry, std::u16string_view n) { return entry.first < n; });
        return at != entries_.end() && at->first == name ? &at->second : nullptr;
    }
    const std::vector<Entry>& Entries() const {
        Settle();
        return entries_;
    }

private:
    // Sorts positions rather than entries (no name is moved but once), the later of
    // two equal names after the earlier; keeps the later.
    void Settle() const {
        if (sorted_) return;
        std::vector<std::uint32_t> order(entries_.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            const int c = entries_[a].first.compare(entries_[b].first);
            return c < 0 || (c == 0 && a < b);
        });
        std::vector<Entry> settled;
        settled.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            if (i + 1 == order.size() || entries_[order[i + 1]].first != entries_[order[i]].first)
                settled.push_back(std::move(entries_[order[i]]));
        entries_.swap(settled);
        sorted_ = true;
    }

    mutable std::vector<Entry> entries_;
    mutable bool sorted_ = true;
};

// A section's children by name, in code-unit order, found and added in logarithmic
// time, and reached by position through an index made when first asked for after a
// change.
class Children {
public:
    using Map = std::map<std::u16string, SectionHandle, std::less<>>;

    const SectionHandle* Find(std::u16string_view name) const {
        const auto at = entries_.find(name);
        return at != entries_.end() ? &at->second : nullptr;
    }
    // The child of that name, made when missing.
    const SectionHandle& Get(std::u16string_view name);
    // The child at `index` in name order; nullptr past the end.
    const SectionHandle* At(std::size_t index) {
        if (order_.size() != entries_.size()) {  // children are only ever added or all dropped
            order_.clear();
            for (const auto& entry : entries_) order_.push_back(&entry.second);
        }
        return index < order_.size() ? order_[index] : nullptr;
    }
    const Map& Entries() const { return entries_; }
    void Clear() {
        entries_.clear();
        order_.clear();
    }

private:
    Map entries_;
    std::vector<const SectionHandle*> order_;
};

}  // namespace engine_detail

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
    engine_detail::NamedValues<ce::DWORD> dwords_;
    engine_detail::NamedValues<std::u16string> strings_;
    engine_detail::Children children_;
};

// The root of a file's tree: the section named by the sub-key, at `root\sub_key`; a
// section's path is its parent's, a backslash and its name.
class RegDocument final : public RegSection {
public:
    RegDocument(std::u16string_view root, std::u16string_view sub_key)
        : RegSection(std::u16string(sub_key)), path_(std::u16string(root) + u"\\" + std::u16string(sub_key)) {}

    const std::u16string& Path() const { return path_; }
    // Adds a file's sections and values to the tree. Lines that do not read are
    // skipped, and so is a section nested more than 512 levels deep with its values;
    // nothing fails.
    void Parse(std::span<const unsigned char> bytes);
    // The whole tree in the file's form.
    std::string Bytes() const;

private:
    std::u16string path_;
};
