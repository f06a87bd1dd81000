// What the entries of a large settings tree hold alike, kept once: a Label is a row
// label whose text never changes once made, so copies of it share that text; a
// ValuePool, while a tree loads, hands out one copy of each label and of each set of
// equal actions (actions never change once stored), so entries share them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/action.h"

namespace engine {

class Label {
public:
    Label() = default;
    // Implicit, so an assignment is written with its text: {code, kind, u"Button 1", action}.
    Label(std::u16string text);
    Label(const char16_t* text) : Label(std::u16string(text)) {}

    std::u16string_view view() const { return text_ ? std::u16string_view(*text_) : std::u16string_view(); }
    operator std::u16string_view() const { return view(); }
    bool empty() const { return view().empty(); }

    friend bool operator==(const Label& a, std::u16string_view b) { return a.view() == b; }

private:
    std::shared_ptr<const std::u16string> text_;  // null for the empty label
};

class ValuePool {
public:
    // The pool's label of that text, made when it is the first.
    Label Share(std::u16string text);
    // The pool's action equal to `action` (see Action::Equals), taken in when it is the
    // first; an empty handle stays empty.
    ActionHandle Share(ActionHandle action);

private:
    struct ActionHash {
        std::size_t operator()(const ActionHandle& action) const { return action->Hash(); }
    };
    struct ActionEqual {
        bool operator()(const ActionHandle& a, const ActionHandle& b) const { return a->Equals(*b); }
    };

    std::unordered_map<std::u16string_view, Label> labels_;  // keyed by each label's own text
    std::unordered_set<ActionHandle, ActionHash, ActionEqual> actions_;
};

}  // namespace engine
