// The read-only subtree copy: filled breadth first under the registry lock, so each
// key's children lie side by side and are found by index.
#include "ce/registry_view.h"

#include <algorithm>

#include "ce/text.h"
#include "registry/registry_area.h"

namespace ce {

struct RegistryViewBuilder {
    RegistryView& view;

    std::uint32_t add_name(std::u16string_view name) {
        const auto at = std::uint32_t(view.names_.size());
        view.names_.append(name);
        return at;
    }

    // Sizes the copy first, so that filling it never moves what it holds.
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
                names += v->name.size();
                bytes += v->data.size();
            }
            for (const auto& k : node.keys()) stack.push_back(k.get());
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
        std::vector<const RegNode*> sources{&top};
        sources.reserve(view.keys_.capacity());
        view.keys_.push_back({add_name(top.name()), std::uint32_t(top.name().size()), 0, 0, 0, 0});
        std::vector<const RegNode*> children;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const RegNode& node = *sources[i];
            children.clear();
            for (const auto& k : node.keys()) children.push_back(k.get());
            std::sort(children.begin(), children.end(),
                      [](const RegNode* a, const RegNode* b) { return a->name() < b->name(); });
            auto& record = view.keys_[i];
            record.first_child = std::uint32_t(view.keys_.size());
            record.child_count = std::uint32_t(children.size());
            record.first_value = std::uint32_t(view.values_.size());
            record.value_count = std::uint32_t(node.values().size());
            for (const auto& v : node.values()) {
                const auto data_at = std::uint32_t(view.bytes_.size());
                view.bytes_.insert(view.bytes_.end(), v->data.begin(), v->data.end());
                view.values_.push_back({add_name(v->name), std::uint32_t(v->name.size()), v->type,
                                        data_at, std::uint32_t(v->data.size())});
            }
            for (const RegNode* child : children) {
                sources.push_back(child);
                view.keys_.push_back(
                    {add_name(child->name()), std::uint32_t(child->name().size()), 0, 0, 0, 0});
            }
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
        if (equal_no_case(name(k.first_child + i), wanted)) return k.first_child + i;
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
        if (v.name_size != wanted.size() ||
            !equal_no_case(std::u16string_view(names_).substr(v.name_at, v.name_size), wanted))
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
