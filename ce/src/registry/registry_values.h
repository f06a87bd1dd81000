// One key's values in creation order, all in one block: a 16-byte record per value (its
// type, the sizes of its name and data, where its bytes lie) at the front, then each
// value's name and data side by side. A few values are found by comparing the sizes in
// the records, then the names; past HashedPositions::kScanned, by their folded hashes.
// A value whose data grows moves to the end of the bytes; the space values leave is
// taken back when the block next grows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "ce/registry.h"
#include "registry/registry_names.h"

namespace ce {

// The longest value name a caller or a file may give.
inline constexpr std::size_t kMaxValueNameLength = 16383;  // characters

struct ValueRecord {
    DWORD type;
    std::uint32_t at;  // of its name, among the bytes after the records
    std::uint32_t data_size;
    std::uint16_t name_size;
    bool logged;  // changed since the change log was last taken
};

// A value seen in its key's block: valid until the key's values next change.
class RegValue {
public:
    std::u16string_view name() const {
        return {reinterpret_cast<const char16_t*>(bytes_ + record_->at), record_->name_size};
    }
    std::span<const BYTE> data() const {
        return {reinterpret_cast<const BYTE*>(bytes_ + record_->at) + record_->name_size * 2, record_->data_size};
    }
    DWORD type() const { return record_->type; }
    bool logged() const { return record_->logged; }

private:
    friend class ValueBlock;
    RegValue(const ValueRecord* record, const std::byte* bytes) : record_(record), bytes_(bytes) {}

    const ValueRecord* record_;
    const std::byte* bytes_;
};

class ValueBlock {
public:
    ValueBlock() = default;
    ValueBlock(ValueBlock&& other) noexcept { *this = std::move(other); }
    ValueBlock& operator=(ValueBlock&& other) noexcept;

    // The most a key's values' names and data take together (their places are 32-bit).
    static constexpr std::size_t kMaxBytes = UINT32_MAX;

    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    RegValue operator[](std::uint32_t i) const { return {&records()[i], bytes()}; }

    class Iterator {
    public:
        RegValue operator*() const { return (*block_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        friend class ValueBlock;
        Iterator(const ValueBlock* block, std::uint32_t i) : block_(block), i_(i) {}
        const ValueBlock* block_;
        std::uint32_t i_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    // The records and bytes in use, to be read ahead.
    std::span<const std::byte> memory() const { return {block_.get(), record_room_ * sizeof(ValueRecord) + used_}; }

    // `name` as callers give it: NUL-terminated (nullptr is the empty name), compared
    // as it is read, with no pass to measure it first.
    std::optional<RegValue> find(const char16_t* name) const {
        const std::uint32_t i = position(name ? name : u"");
        if (i == HashedPositions::kNone) return std::nullopt;
        return (*this)[i];
    }
    // Replaces the type and data of an existing value (its name keeps its case and its
    // place in the order), or appends a new value; returns its position. `data` may lie
    // in this block. `name` is at most kMaxValueNameLength characters. HashedPositions::kNone,
    // nothing changed, when the key's values would pass kMaxBytes.
    std::uint32_t set(std::u16string_view name, DWORD type, const BYTE* data, std::size_t size);
    bool remove(std::u16string_view name);
    void set_logged(std::uint32_t i, bool logged) { records()[i].logged = logged; }
    void clear();
    // Gives back the room beyond what the values hold.
    void shrink_to_fit();

private:
    ValueRecord* records() const { return reinterpret_cast<ValueRecord*>(block_.get()); }
    std::byte* bytes() const { return block_.get() + record_room_ * sizeof(ValueRecord); }
    std::uint32_t position(std::u16string_view name) const {
        const auto matches = [&](std::uint32_t i) { return FoldedEqual{}((*this)[i].name(), name); };
        if (positions_.active()) return positions_.find(std::uint32_t(FoldedHash{}(name)), matches);
        const ValueRecord* r = records();
        for (std::uint32_t i = 0; i < count_; ++i)
            if (r[i].name_size == name.size() && matches(i)) return i;
        return HashedPositions::kNone;
    }
    std::uint32_t position(const char16_t* name) const {
        if (positions_.active()) return position(std::u16string_view(name));
        for (std::uint32_t i = 0; i < count_; ++i)
            if (FoldedEqual{}((*this)[i].name(), name)) return i;
        return HashedPositions::kNone;
    }
    auto hash_at() const {
        return [this](std::uint32_t i) { return std::uint32_t(FoldedHash{}((*this)[i].name())); };
    }
    // Makes room for `records` more records and `more` more bytes, leaving out the
    // space no value holds; false when that would pass kMaxBytes.
    bool reserve(std::uint32_t records, std::size_t more);
    // Bytes the values hold.
    std::size_t live() const;
    void remake(std::uint32_t record_room, std::size_t room);

    std::unique_ptr<std::byte[]> block_;
    std::uint32_t count_ = 0;
    std::uint32_t record_room_ = 0;
    std::uint32_t used_ = 0;  // bytes after the records taken, values' and left
    std::uint32_t room_ = 0;  // bytes after the records
    HashedPositions positions_;
};

}  // namespace ce
