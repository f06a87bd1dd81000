/*
 * Stores and edits a key's values in one allocation, with the records at the front and each
 * value's name-then-data entry behind them. set writes data in place when it fits, and otherwise
 * appends the entry at used_. reserve decides when the block must grow, and remake builds a new
 * block that holds only the live entries, packed in record order. Shrunk, moved and removed values
 * leave dead bytes that only remake drops. Any call that may reach reserve can replace the block,
 * so pointers and record references taken before it must be fetched again.
 */
#include "registry/registry_values.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ce {
namespace {

// A value's name and data, kept to an even size so that every name starts aligned.
std::size_t entry_size(std::size_t name_size, std::size_t data_size) {
    // Rounds the sum up to even: a 3-character name (6 bytes) with 5 data bytes gives 11 + 1 = 12,
    // and with 4 data bytes gives 10 + 1 = 11, masked down to 10.
    return (name_size * 2 + data_size + 1) & ~std::size_t(1);
}

}  // namespace

ValueBlock& ValueBlock::operator=(ValueBlock&& other) noexcept {
    block_ = std::move(other.block_);
    count_ = std::exchange(other.count_, 0);
    record_room_ = std::exchange(other.record_room_, 0);
    used_ = std::exchange(other.used_, 0);
    room_ = std::exchange(other.room_, 0);
    positions_ = std::move(other.positions_);
    return *this;
}

std::uint32_t ValueBlock::set(std::u16string_view name, DWORD type, const BYTE* data, std::size_t size) {
    std::vector<BYTE> own;  // data of this block's own, which a new block would leave behind
    const auto* from = reinterpret_cast<const std::byte*>(data);
    // Data taken from this block's own bytes is copied aside first, because reserve may replace
    // the block and free the bytes it points into.
    if (size && block_ && from >= block_.get() && from < bytes() + room_) {
        own.assign(data, data + size);
        data = own.data();
    }
    std::uint32_t i = position(name);
    if (i != HashedPositions::kNone) {
        ValueRecord& r = records()[i];
        // Data of equal or smaller size is written over the old data; the bytes past the new size
        // become space that live() no longer counts, until the next remake drops them.
        if (size <= r.data_size) {  // in place
            if (size) std::memcpy(bytes() + r.at + r.name_size * 2, data, size);
            r.type = type;
            r.data_size = std::uint32_t(size);
            return i;
        }
        // To the end of the bytes, its name taken along.
        if (!reserve(0, entry_size(r.name_size, size))) return HashedPositions::kNone;
        // reserve may have rebuilt the block, so the record is looked up again; the old entry
        // stays behind as dead space while the name is copied to the new entry at used_.
        ValueRecord& moved = records()[i];
        moved.type = type;
        std::memcpy(bytes() + used_, bytes() + moved.at, moved.name_size * 2);
        moved.at = used_;
    } else {
        if (!reserve(1, entry_size(name.size(), size))) return HashedPositions::kNone;
        i = count_++;
        records()[i] = {type, used_, 0, std::uint16_t(name.size()), false};
        if (!name.empty()) std::memcpy(bytes() + used_, name.data(), name.size() * 2);
        positions_.added(count_, hash_at());
    }
    ValueRecord& r = records()[i];
    if (size) std::memcpy(bytes() + used_ + r.name_size * 2, data, size);
    r.data_size = std::uint32_t(size);
    used_ += std::uint32_t(entry_size(r.name_size, size));
    return i;
}

bool ValueBlock::remove(std::u16string_view name) {
    const std::uint32_t i = position(name);
    if (i == HashedPositions::kNone) return false;
    ValueRecord* r = records();
    // Later records move down one place, so every position after i drops by one; the removed
    // value's bytes remain as dead space.
    std::memmove(r + i, r + i + 1, (count_ - i - 1) * sizeof(ValueRecord));
    if (--count_ == 0) return clear(), true;
    positions_.removed(i, count_);
    return true;
}

void ValueBlock::clear() { *this = ValueBlock(); }

void ValueBlock::shrink_to_fit() {
    // Remaking with exactly the records and live bytes also packs out the dead space.
    if (record_room_ > count_ || room_ > live()) remake(count_, live());
}

bool ValueBlock::reserve(std::uint32_t records, std::size_t more) {
    if (count_ + records <= record_room_ && used_ + more <= room_) return true;
    // New room is sized from live bytes rather than used_, because remake drops dead space: with
    // 40 live bytes and 10 more, 50 are needed and 100 are given.
    const std::size_t needed = live() + more;
    if (needed > kMaxBytes) return false;
    std::uint32_t record_room = std::max<std::uint32_t>(record_room_, 2);
    while (record_room < count_ + records) record_room *= 2;
    remake(record_room, std::min(std::max(needed * 2, std::size_t(32)), kMaxBytes));
    return true;
}

std::size_t ValueBlock::live() const {
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < count_; ++i) bytes += entry_size(records()[i].name_size, records()[i].data_size);
    return bytes;
}

void ValueBlock::remake(std::uint32_t record_room, std::size_t room) {
    auto block = std::make_unique_for_overwrite<std::byte[]>(record_room * sizeof(ValueRecord) + room);
    auto* records = reinterpret_cast<ValueRecord*>(block.get());
    std::byte* to = block.get() + record_room * sizeof(ValueRecord);
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        ValueRecord r = this->records()[i];
        const std::size_t size = entry_size(r.name_size, r.data_size);
        std::memcpy(to + used, bytes() + r.at, size);
        r.at = used;
        records[i] = r;
        used += std::uint32_t(size);
    }
    // The fields change only after the loop, since records() and bytes() reach the old block
    // through block_ and record_room_.
    block_ = std::move(block);
    record_room_ = record_room;
    used_ = used;
    room_ = std::uint32_t(room);
}

}  // namespace ce
