// Registry change notification for the platform's own programs: a call back when a
// watched key or a key below it changes.
#include "registry/registry_area.h"

namespace ce {

void RegistryArea::note_change(const RegNode& node) {
    count_change();
    if (watches_.empty()) return;
    // Watches of deleted keys are dropped; any other watch whose key is the changed key or one of
    // its parents gets its call queued for signal_pending rather than run here.
    std::erase_if(watches_, [&](const Watch& w) {
        const RegNode* watched = w.node.get();
        if (watched->deleted()) return true;
        for (const RegNode* p = &node; p; p = p->parent()) {
            if (p != watched) continue;
            to_signal_.push_back(w.on_change);
            changes_to_signal_ = true;
            break;
        }
        return false;
    });
}

void RegistryArea::signal_pending() {
    // The queue is taken under mu_, and the calls run after the lock is released.
    std::vector<std::shared_ptr<std::function<void()>>> calls;
    {
        std::lock_guard lk(mu_);
        calls.swap(to_signal_);
        changes_to_signal_ = false;
    }
    for (const auto& call : calls) (*call)();
}

void RegistryArea::watch(HKEY root, std::u16string_view sub_key, std::function<void()> on_change) {
    std::vector<std::u16string_view> names;
    std::lock_guard lk(mu_);
    RegNode* node = tree_.root(root);
    if (!node || !split_key_path(sub_key, names)) return;
    // Missing keys along the path are created and logged as changes, so the watch always has a
    // node; an unknown root or a path that does not split adds no watch.
    bool created = false;
    for (auto name : names) {
        node = &node->add_key(name, &created);
        if (!created) continue;
        log_.key_added(*node);
        count_change();
    }
    watches_.push_back({NodeRef(node), std::make_shared<std::function<void()>>(std::move(on_change))});
}

}  // namespace ce
