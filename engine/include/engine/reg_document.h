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
#include <bit>
#include <cstdint>
#include <functional>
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

// A section's values or children by name, in code-unit order. Names that come in
// order are appended. Others are appended too and found through a hash table of
// positions made when first looked for, and the whole is put in order only when next
// walked in order: reading a file costs O(1) a name whatever its order, and a walk in
// order O(n log n) once.
template <class T>
class NamedValues {
public:
    using Entry = std::pair<std::u16string, T>;

    T* Find(std::u16string_view name) const {
        if (sorted_) {
            const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                             [](const Entry& entry, std::u16string_view n) { return entry.first < n; });
            return at != entries_.end() && at->first == name ? &at->second : nullptr;
        }
        if (slots_.empty()) Index();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::u16string_view>{}(name)&mask;; i = (i + 1) & mask) {
            if (slots_[i] == kEmpty) return nullptr;
            if (entries_[slots_[i]].first == name) return &entries_[slots_[i]].second;
        }
    }
    // The entry of that name; `make()` gives its value when it is missing.
    template <class Make>
    T& Get(std::u16string_view name, Make make) {
        if (!InOrder(name))
            if (T* found = Find(name)) return *found;
        return Append(name, make());
    }
    // Stores or replaces a value. Out of order and before any look-up it is only
    // appended: the later of two equal names wins when they are next looked up or walked.
    void Put(std::u16string_view name, T value) {
        if (InOrder(name) || (!sorted_ && slots_.empty()))
            Append(name, std::move(value));
        else
            Get(name, [] { return T(); }) = std::move(value);
    }
    const std::vector<Entry>& Entries() const {
        Settle();
        return entries_;
    }
    void Clear() {
        entries_.clear();
        slots_.clear();
        sorted_ = true;
    }

private:
    static constexpr std::uint32_t kEmpty = ~std::uint32_t(0);

    bool InOrder(std::u16string_view name) const {
        return sorted_ && (entries_.empty() || entries_.back().first < name);
    }
    T& Append(std::u16string_view name, T value) {
        sorted_ = InOrder(name);
        entries_.emplace_back(std::u16string(name), std::move(value));
        if (!slots_.empty()) {
            if (entries_.size() * 2 > slots_.size())
                Index();
            else
                Place(std::uint32_t(entries_.size() - 1));
        }
        return entries_.back().second;
    }
    // The table of positions, at most half full, each name at its last position.
    void Index() const {
        slots_.assign(std::bit_ceil(entries_.size() * 2 + 2), kEmpty);
        for (std::uint32_t at = 0; at < entries_.size(); ++at) Place(at);
    }
    void Place(std::uint32_t at) const {
        const std::size_t mask = slots_.size() - 1;
        const std::u16string& name = entries_[at].first;
        for (std::size_t i = std::hash<std::u16string_view>{}(name)&mask;; i = (i + 1) & mask) {
            if (slots_[i] == kEmpty || entries_[slots_[i]].first == name) {
                slots_[i] = at;
                return;
            }
        }
    }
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
        slots_.clear();
        sorted_ = true;
    }

    mutable std::vector<Entry> entries_;
    mutable std::vector<std::uint32_t> slots_;  // positions in entries_ by name, while not sorted
    mutable bool sorted_ = true;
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
    detail::NamedValues<ce::DWORD> dwords_;
    detail::NamedValues<std::u16string> strings_;
    detail::NamedValues<SectionHandle> children_;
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

}  // namespace engine
