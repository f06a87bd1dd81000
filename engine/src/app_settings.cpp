/*
 * Holds one application's identity and its button assignments in a vector kept in (code, kind)
 * order, with at most one assignment per key. Load establishes that order and Put keeps it, so
 * Find and Put can binary-search through position. Save writes one child node per key, named by
 * AssignmentKeyName. Edits go through Put and then Notify, which sends the row's new action text
 * to the attached listener. The listener is filled by AttachListener and asked for the selected
 * row by name.
 */
#include "engine/app_settings.h"

#include <algorithm>

#include "builtin_actions.h"
#include "engine/action_factory.h"
#include "engine/settings_node.h"
#include "text_numbers.h"

namespace engine {

namespace {

std::u16string action_text(const Assignment& assignment) {
    return assignment.action ? assignment.action->DisplayName() : std::u16string();
}

bool same_action(const ActionHandle& a, const ActionHandle& b) {
    if (!a || !b) return !a && !b;
    return a->Equals(*b);
}

AssignmentKey key_of(const Assignment& assignment) { return {assignment.code, assignment.kind}; }

// The first assignment of `assignments` (in key order) not before (code, kind).
template <class Assignments>
auto position(Assignments& assignments, ce::DWORD code, ce::DWORD kind) {
    // Needs the vector in key order. With keys (1,0) and (3,0), searching for (2,5) returns the
    // (3,0) assignment.
    return std::ranges::lower_bound(assignments, AssignmentKey{code, kind}, {}, key_of);
}

}  // namespace

std::u16string AssignmentKeyName(ce::DWORD code, ce::DWORD kind) {
    // The code is written in lowercase hex and the kind in decimal, separated by a colon.
    return detail::hex_lower(code) + u":" + detail::decimal(kind);
}

AppSettings::AppSettings(AppIdentity identity, RefHandle<EventTable> events)
    : identity_(std::move(identity)), events_(std::move(events)) {}

bool AppSettings::Load(SettingsNode* node) {
    ValuePool pool;
    // The pool lives only for this call, so nothing is shared with other loads.
    return Load(node, pool);
}

bool AppSettings::Load(SettingsNode* node, ValuePool& pool) {
    if (!node) return false;
    // The identity is cleared first, so fields missing from the node come out default instead of
    // keeping old values.
    identity_ = AppIdentity{};
    identity_.kind = node->ReadDword(u"type");
    identity_.name = node->ReadString(u"name");
    identity_.link = node->ReadString(u"link", kPathTextLimitBytes);
    identity_.module = node->ReadString(u"module");
    identity_.key = node->ReadString(u"key");
    assignments_.clear();
    const ce::DWORD count = node->ChildCount();
    assignments_.reserve(count);
    for (ce::DWORD i = 0; i < count; ++i) {
        NodeHandle child = node->ChildAt(int(i));
        if (!child) continue;
        Assignment assignment;
        assignment.name = pool.Share(child->ReadString(u"name"));
        assignment.code = child->ReadDword(u"id");
        assignment.kind = child->ReadDword(u"type");
        assignment.action = pool.Share(ActionFactory::Load(child.get()));
        // When no action can be made from the child, its stored kind is kept so Save can write it
        // back unchanged.
        if (!assignment.action) assignment.unmade_kind = child->ReadDword(u"action type", kKindNone);
        assignments_.push_back(std::move(assignment));
    }
    // Into key order, the later of two children of one key first, so that it is the
    // one kept.
    std::ranges::reverse(assignments_);
    std::ranges::stable_sort(assignments_, {}, key_of);
    // unique keeps the first of each run of equal keys, which after the reverse and stable sort is
    // the later child: children A(1,0), B(1,0) become B,A, and B is kept.
    const auto repeated = std::unique(assignments_.begin(), assignments_.end(),
                                      [](const Assignment& a, const Assignment& b) { return key_of(a) == key_of(b); });
    assignments_.erase(repeated, assignments_.end());
    assignments_.shrink_to_fit();
    return true;
}

bool AppSettings::Save(SettingsNode* node) const {
    if (!node) return false;
    node->SetDword(u"type", identity_.kind);
    node->SetString(u"name", identity_.name);
    node->SetString(u"link", identity_.link);
    node->SetString(u"module", identity_.module);
    node->SetString(u"key", identity_.key);
    for (const Assignment& assignment : assignments_) {
        NodeHandle child = node->MakeChild(AssignmentKeyName(assignment.code, assignment.kind));
        if (!child) continue;
        child->SetString(u"name", assignment.name);
        child->SetDword(u"id", assignment.code);
        child->SetDword(u"type", assignment.kind);
        if (assignment.action)
            assignment.action->SaveValues(child.get());
        else if (assignment.unmade_kind != kKindNone)
            child->SetDword(u"action type", assignment.unmade_kind);
    }
    return true;
}

const Assignment* AppSettings::Find(ce::DWORD code, ce::DWORD kind) const {
    const auto it = position(assignments_, code, kind);
    // The lower bound may hold a larger key, so equality is checked before a pointer is returned.
    return it != assignments_.end() && key_of(*it) == AssignmentKey{code, kind} ? &*it : nullptr;
}

ActionHandle AppSettings::Lookup(ce::DWORD code, ce::DWORD kind) const {
    const Assignment* assignment = Find(code, kind);
    return assignment ? assignment->action : ActionHandle();
}

void AppSettings::Put(Assignment assignment) {
    const auto it = position(assignments_, assignment.code, assignment.kind);
    // Replacing on an equal key and otherwise inserting at the lower bound keeps both key order
    // and one assignment per key.
    if (it != assignments_.end() && key_of(*it) == key_of(assignment))
        *it = std::move(assignment);
    else
        assignments_.insert(it, std::move(assignment));
}

bool AppSettings::SetAssignment(ce::DWORD code, ce::DWORD kind, std::u16string_view name, const AppIdentity& target) {
    ActionHandle action = ActionFactory::Create(target);
    if (!action) return false;
    const ActionHandle previous = Lookup(code, kind);
    // The new action may take over from the previous one (null when there is none) and is then
    // configured for this application. Any failure returns before anything is stored.
    if (!action->TakeOver(previous.get()) || !action->Configure(identity_)) return false;
    Put({code, kind, std::u16string(name), std::move(action)});
    // Find cannot fail here, because Put has just stored this key.
    Notify(*Find(code, kind));
    return true;
}

void AppSettings::CopyAssignments(const AppSettings& other) {
    for (const Assignment& assignment : other.assignments_) {
        // Keys in `other` replace the same keys here; keys found only here stay.
        Put(assignment);
        Notify(assignment);
    }
}

void AppSettings::CopyForOtherOrientation(const AppSettings& other) {
    for (const Assignment& assignment : other.assignments_) {
        // Only assignments whose action offers both orientations are copied; the rest keep what
        // this side holds.
        if (!assignment.action || !assignment.action->OffersBothOrientations()) continue;
        Put(assignment);
        Notify(assignment);
    }
}

void AppSettings::Reset() {
    // One NoneAction object is shared by every assignment. Keys and names are unchanged, so the
    // order holds.
    const ActionHandle none = std::make_shared<NoneAction>();
    for (Assignment& assignment : assignments_) {
        assignment.action = none;
        Notify(assignment);
    }
}

bool AppSettings::IsAllNone() const {
    for (const Assignment& assignment : assignments_)
        if (assignment.action && assignment.action->Kind() != kKindNone) return false;
    return true;
}

bool AppSettings::Equals(const AppSettings* other) const {
    if (!other) return false;
    for (const Assignment& assignment : assignments_) {
        const Assignment* same = other->Find(assignment.code, assignment.kind);
        // Only this side's keys are checked, so extra keys in `other` are ignored and a.Equals(b)
        // need not match b.Equals(a).
        if (!same || !same_action(assignment.action, same->action)) return false;
    }
    return true;
}

void AppSettings::AttachListener(RefHandle<AssignmentListener> listener) {
    listener_ = std::move(listener);
    if (!listener_) return;
    // The soft keys are buttons of the Today screen only.
    const bool today = identity_.name == kTodayAppName;
    for (const Assignment& assignment : assignments_) {
        if (!today && (assignment.name == u"Left softkey" || assignment.name == u"Right softkey")) continue;
        // Without an event table, the row gets image -1.
        listener_->AddRow(events_ ? events_->ImageIndex(assignment.code) : -1, std::u16string(assignment.name),
                          action_text(assignment));
    }
    listener_->SelectFirstRow();
}

std::optional<AssignmentKey> AppSettings::FindSelected() const {
    if (!listener_) return std::nullopt;
    const std::u16string selected = listener_->SelectedButtonText();
    if (selected.empty()) return std::nullopt;  // no row selected
    // Rows are matched by name, so if names repeat, the first in key order is chosen.
    for (const Assignment& assignment : assignments_)
        if (assignment.name == selected) return key_of(assignment);
    return std::nullopt;
}

void AppSettings::UpdateSelectedRow() {
    // FindSelected returns the key of an existing assignment, so Find does not return null here.
    if (auto key = FindSelected()) Notify(*Find(key->first, key->second));
}

void AppSettings::Notify(const Assignment& assignment) const {
    if (listener_) listener_->SetAssignmentText(assignment.name, action_text(assignment));
}

}  // namespace engine
