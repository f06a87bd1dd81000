// The read-only subtree copy, filled depth first under the registry lock (the order
// in which a tree is usually written, so its keys are read in the order they lie in
// memory); each key's children get their records side by side, found by index.
#include "ce/registry_view.h"

#include <algorithm>

#include "registry/registry_area.h"

namespace ce {

struct RegistryViewBuilder {
    RegistryView& view;

    std::uint32_t add_name(std::u16string_view name) {
        const auto at = std::uint32_t(view.names_.size());
        view.names_.append(name);
        return at;
    }

    void add_key_record(const RegNode& node) {
        view.keys_.push_back({add_name(node.name()), std::uint32_t(node.name().size()), 0, 0, 0, 0});
    }

    // Sizes the copy first: filling it then never moves what it holds, and a large
    // tree is not copied again and again as the copy grows.
    void reserve(const RegNode& top) {
        std::size_t keys = 0, values = 0, names = 0, bytes = 0;
        std::vector<const RegNode*> stack{&top};
        while (!stack.empty()) {
            const RegNode& node = *stack.back();
            stack.pop_back();
            ++keys;
            names += node.name().size();
            values += node.values().size();
            for (const auto& v : node.values()) {
                names += v.name.size();
                bytes += v.data.size();
            }
            for (auto k = node.keys().rbegin(); k != node.keys().rend(); ++k) stack.push_back(k->get());
        }
        view.keys_.clear();
        view.values_.clear();
        view.names_.clear();
        view.bytes_.clear();
        view.keys_.reserve(keys);
        view.values_.reserve(values);
        view.names_.reserve(names);
        view.bytes_.reserve(bytes);
    }

    void copy(const RegNode& top) {
        reserve(top);
        add_key_record(top);
        struct Pending {
            const RegNode* node;
            std::uint32_t record;
        };
        std::vector<Pending> pending{{&top, 0}};
        std::vector<const RegNode*> children;
        while (!pending.empty()) {
            const auto [node, at] = pending.back();
            pending.pop_back();
            children.clear();
            for (const auto& k : node->keys()) children.push_back(k.get());
            std::sort(children.begin(), children.end(),
                      [](const RegNode* a, const RegNode* b) { return a->name() < b->name(); });
            const auto first_child = std::uint32_t(view.keys_.size());
            view.keys_[at].first_child = first_child;
            view.keys_[at].child_count = std::uint32_t(children.size());
            view.keys_[at].first_value = std::uint32_t(view.values_.size());
            view.keys_[at].value_count = std::uint32_t(node->values().size());
            for (const auto& v : node->values()) {
                const auto data_at = std::uint32_t(view.bytes_.size());
                view.bytes_.insert(view.bytes_.end(), v.data.begin(), v.data.end());
                view.values_.push_back({add_name(v.name), std::uint32_t(v.name.size()), v.type,
                                        data_at, std::uint32_t(v.data.size())});
            }
            for (const RegNode* child : children) add_key_record(*child);
            // The first child is taken next, so the subtrees are copied in name order.
            for (std::size_t i = children.size(); i-- > 0;)
                pending.push_back({children[i], first_child + std::uint32_t(i)});
        }
    }
};

std::u16string_view RegistryView::name(Key key) const {
    const KeyRecord& k = keys_[key];
    return std::u16string_view(names_).substr(k.name_at, k.name_size);
}

RegistryView::Key RegistryView::child(Key key, std::uint32_t index) const {
    const KeyRecord& k = keys_[key];
    return index < k.child_count ? k.first_child + index : kNone;
}

RegistryView::Key RegistryView::find_child(Key key, std::u16string_view wanted) const {
    const KeyRecord& k = keys_[key];
    for (std::uint32_t i = 0; i < k.child_count; ++i)
        if (FoldedEqual{}(name(k.first_child + i), wanted)) return k.first_child + i;
    return kNone;
}

RegistryView::Value RegistryView::value_at(std::uint32_t index) const {
    const ValueRecord& v = values_[index];
    return {std::u16string_view(names_).substr(v.name_at, v.name_size), v.type,
            std::span<const BYTE>(bytes_).subspan(v.data_at, v.data_size)};
}

bool RegistryView::find_value(Key key, std::u16string_view wanted, Value& out) const {
    const KeyRecord& k = keys_[key];
    for (std::uint32_t i = k.first_value; i < k.first_value + k.value_count; ++i) {
        const ValueRecord& v = values_[i];
        // The registry's own comparison: the same names match as in the tree.
        if (v.name_size != wanted.size() ||
            !FoldedEqual{}(std::u16string_view(names_).substr(v.name_at, v.name_size), wanted))
            continue;
        out = value_at(i);
        return true;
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
