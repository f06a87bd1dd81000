// The read-only subtree copy, filled depth first in one pass under the registry lock
// (the order in which a tree is usually written, so its keys are read in the order
// they lie in memory); each key's children get their records side by side, found by
// index, and each key's name and values lie together.
#include "ce/registry_view.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "registry/registry_area.h"

namespace ce {

namespace {

constexpr std::size_t kBytesPerBlock = 256 * 1024;

// Asks for the first values of a key ahead of their use (the cache lines of a key with
// many values are not all asked for at once).
void prefetch_values(const RegNode& node) {
    const auto* bytes = reinterpret_cast<const char*>(node.values().memory().data());
    const std::size_t size = std::min<std::size_t>(node.values().memory().size(), 1024);
    for (std::size_t i = 0; i < size; i += 64) __builtin_prefetch(bytes + i);
}

// Headers stay 4-byte aligned.
constexpr std::size_t padded(std::size_t bytes) { return (bytes + 3) & ~std::size_t(3); }

}  // namespace

struct RegistryViewBuilder {
    using KeyRecord = RegistryView::KeyRecord;
    using ValueHeader = RegistryView::ValueHeader;

    RegistryView& view;
    std::byte* free_ = nullptr;
    std::size_t left_ = 0;

    std::byte* take(std::size_t size) {
        if (size > left_) {
            left_ = std::max(size, kBytesPerBlock);
            free_ = view.byte_blocks_.emplace_back(left_).data();
        }
        std::byte* at = free_;
        free_ += size;
        left_ -= size;
        return at;
    }

    // A new key record (filled when its key is copied); records never move.
    RegistryView::Key add_key() {
        const RegistryView::Key key = view.key_count_++;
        if ((key & (RegistryView::kKeysPerBlock - 1)) == 0)
            view.key_blocks_.emplace_back(RegistryView::kKeysPerBlock * sizeof(KeyRecord));
        return key;
    }

    // The key's name and its values, side by side.
    void fill(KeyRecord& record, const RegNode& node) {
        const std::u16string_view name = node.name();
        std::size_t size = padded(name.size() * 2);
        for (const auto& v : node.values()) size += sizeof(ValueHeader) + padded(v.name().size() * 2 + v.data().size());
        std::byte* at = take(size);
        std::memcpy(at, name.data(), name.size() * 2);
        record.name = reinterpret_cast<const char16_t*>(at);
        record.name_size = std::uint32_t(name.size());
        at += padded(name.size() * 2);
        record.values = at;
        record.value_count = std::uint32_t(node.values().size());
        for (const auto& v : node.values()) {
            const std::u16string_view name = v.name();
            const std::span<const BYTE> data = v.data();
            const ValueHeader header{std::uint32_t(name.size()), v.type(), std::uint32_t(data.size())};
            std::memcpy(at, &header, sizeof header);
            at += sizeof header;
            std::memcpy(at, name.data(), name.size() * 2);
            if (!data.empty()) std::memcpy(at + name.size() * 2, data.data(), data.size());
            at += padded(name.size() * 2 + data.size());
        }
    }

    void copy(const RegNode& top) {
        view = RegistryView();
        struct Pending {
            const RegNode* node;
            RegistryView::Key key;
        };
        std::vector<Pending> pending{{&top, add_key()}};
        std::vector<const RegNode*> children;
        while (!pending.empty()) {
            const auto [node, key] = pending.back();
            pending.pop_back();
            // The key copied after this one is asked for ahead: its values arrive while
            // this one is copied.
            if (!pending.empty()) prefetch_values(*pending.back().node);
            children.clear();
            for (const auto& k : node->keys()) children.push_back(k.get());
            std::sort(children.begin(), children.end(),
                      [](const RegNode* a, const RegNode* b) { return a->name() < b->name(); });
            if (!children.empty()) prefetch_values(*children.front());
            KeyRecord& record = view.record(key);
            fill(record, *node);
            record.first_child = view.key_count_;
            record.child_count = std::uint32_t(children.size());
            for (std::size_t i = 0; i < children.size(); ++i) add_key();
            // The first child is taken next, so the subtrees are copied in name order.
            for (std::size_t i = children.size(); i-- > 0;)
                pending.push_back({children[i], record.first_child + std::uint32_t(i)});
        }
    }
};

RegistryView::PageBlock::PageBlock(std::size_t bytes) : size_(bytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    bytes_ = static_cast<std::byte*>(pages);
}

RegistryView::PageBlock::~PageBlock() {
    if (bytes_) munmap(bytes_, size_);
}

std::u16string_view RegistryView::name(Key key) const {
    const KeyRecord& k = record(key);
    return {k.name, k.name_size};
}

RegistryView::Key RegistryView::child(Key key, std::uint32_t index) const {
    const KeyRecord& k = record(key);
    return index < k.child_count ? k.first_child + index : kNone;
}

RegistryView::Key RegistryView::find_child(Key key, std::u16string_view wanted) const {
    const KeyRecord& k = record(key);
    for (std::uint32_t i = 0; i < k.child_count; ++i)
        if (FoldedEqual{}(name(k.first_child + i), wanted)) return k.first_child + i;
    return kNone;
}

bool RegistryView::find_value(Key key, std::u16string_view wanted, Value& out) const {
    const KeyRecord& k = record(key);
    const std::byte* at = k.values;
    for (std::uint32_t i = 0; i < k.value_count; ++i) {
        ValueHeader header;
        std::memcpy(&header, at, sizeof header);
        const auto* name = reinterpret_cast<const char16_t*>(at + sizeof header);
        // The registry's own comparison: the same names match as in the tree.
        if (FoldedEqual{}({name, header.name_size}, wanted)) {
            out = {{name, header.name_size},
                   header.type,
                   {reinterpret_cast<const BYTE*>(name + header.name_size), header.data_size}};
            return true;
        }
        at += sizeof header + padded(header.name_size * 2 + header.data_size);
    }
    return false;
}

LONG reg_read_view(HKEY key, const char16_t* sub_key, RegistryView& view) {
    RegistryArea* r = current_registry();
    if (!r) return ERROR_INVALID_HANDLE;
    return r->visit(key, sub_key ? std::u16string_view(sub_key) : std::u16string_view(),
                    [&view](const RegNode& top) { RegistryViewBuilder{view}.copy(top); });
}

}  // namespace ce
