/*
 * Interns labels by text and actions by value, so that equal ones share one object.
 */
#include "engine/shared_values.h"

namespace engine {

Label::Label(std::u16string text) {
    if (!text.empty()) text_ = std::make_shared<const std::u16string>(std::move(text));
}

Label ValuePool::Share(std::u16string text) {
    if (auto it = labels_.find(text); it != labels_.end()) return it->second;
    Label label(std::move(text));
    // The key views the label's own string, which lives as long as the entry does.
    labels_.emplace(label.view(), label);
    return label;
}

ActionHandle ValuePool::Share(ActionHandle action) {
    if (!action) return action;
    return *actions_.insert(std::move(action)).first;
}

}  // namespace engine
