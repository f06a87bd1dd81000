#include "engine/app_settings.h"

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

}  // namespace

std::u16string AssignmentKeyName(ce::DWORD code, ce::DWORD kind) {
    return detail::hex_lower(code) + u":" + detail::decimal(kind);
}

AppSettings::AppSettings(AppIdentity identity, RefHandle<EventTable> events)
    : identity_(std::move(identity)), events_(std::move(events)) {}

bool AppSettings::Load(SettingsNode* node) {
    if (!node) return false;
    identity_ = AppIdentity{};
    identity_.kind = node->ReadDword(u"type");
    identity_.name = node->ReadString(u"name");
    identity_.link = node->ReadString(u"link");
    identity_.module = node->ReadString(u"module");
    identity_.key = node->ReadString(u"key");
    assignments_.clear();
    const ce::DWORD count = node->ChildCount();
    for (ce::DWORD i = 0; i < count; ++i) {
        NodeHandle child = node->ChildAt(int(i));
        if (!child) continue;
        Assignment assignment;
        assignment.name = child->ReadString(u"name");
        assignment.code = child->ReadDword(u"id");
        assignment.kind = child->ReadDword(u"type");
        assignment.action = ActionFactory::Load(child.get());
        if (!assignment.action) assignment.unmade_kind = child->ReadDword(u"action type", kKindNone);
        Put(std::move(assignment));
    }
    return true;
}

bool AppSettings::Save(SettingsNode* node) const {
    if (!node) return false;
    node->SetDword(u"type", identity_.kind);
    node->SetString(u"name", identity_.name);
    node->SetString(u"link", identity_.link);
    node->SetString(u"module", identity_.module);
    node->SetString(u"key", identity_.key);
    for (const auto& [key, assignment] : assignments_) {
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

ActionHandle AppSettings::Lookup(ce::DWORD code, ce::DWORD kind) const {
    auto it = assignments_.find({code, kind});
    return it == assignments_.end() ? ActionHandle() : it->second.action;
}

void AppSettings::Put(Assignment assignment) {
    const AssignmentKey key{assignment.code, assignment.kind};
    assignments_.insert_or_assign(key, std::move(assignment));
}

bool AppSettings::SetAssignment(ce::DWORD code, ce::DWORD kind, std::u16string_view name, const AppIdentity& target) {
    ActionHandle action = ActionFactory::Create(target);
    if (!action) return false;
    const ActionHandle previous = Lookup(code, kind);
    if (!action->TakeOver(previous.get()) || !action->Configure(identity_)) return false;
    Put({code, kind, std::u16string(name), std::move(action)});
    Notify(assignments_.at({code, kind}));
    return true;
}

void AppSettings::CopyAssignments(const AppSettings& other) {
    for (const auto& [key, assignment] : other.assignments_) {
        Put(assignment);
        Notify(assignment);
    }
}

void AppSettings::CopyForOtherOrientation(const AppSettings& other) {
    for (const auto& [key, assignment] : other.assignments_) {
        if (!assignment.action || !assignment.action->OffersBothOrientations()) continue;
        Put(assignment);
        Notify(assignment);
    }
}

void AppSettings::Reset() {
    for (auto& [key, assignment] : assignments_) {
        assignment.action = std::make_shared<NoneAction>();
        Notify(assignment);
    }
}

bool AppSettings::IsAllNone() const {
    for (const auto& [key, assignment] : assignments_)
        if (assignment.action && assignment.action->Kind() != kKindNone) return false;
    return true;
}

bool AppSettings::Equals(const AppSettings* other) const {
    if (!other) return false;
    for (const auto& [key, assignment] : assignments_) {
        auto it = other->assignments_.find(key);
        if (it == other->assignments_.end() || !same_action(assignment.action, it->second.action)) return false;
    }
    return true;
}

void AppSettings::AttachListener(RefHandle<AssignmentListener> listener) {
    listener_ = std::move(listener);
    if (!listener_) return;
    // The soft keys are buttons of the Today screen only.
    const bool today = identity_.name == kTodayAppName;
    for (const auto& [key, assignment] : assignments_) {
        if (!today && (assignment.name == u"Left softkey" || assignment.name == u"Right softkey")) continue;
        listener_->AddRow(events_ ? events_->ImageIndex(assignment.code) : -1, assignment.name,
                          action_text(assignment));
    }
    listener_->SelectFirstRow();
}

std::optional<AssignmentKey> AppSettings::FindSelected() const {
    if (!listener_) return std::nullopt;
    const std::u16string selected = listener_->SelectedButtonText();
    if (selected.empty()) return std::nullopt;  // no row selected
    for (const auto& [key, assignment] : assignments_)
        if (assignment.name == selected) return key;
    return std::nullopt;
}

void AppSettings::UpdateSelectedRow() {
    if (auto key = FindSelected()) Notify(assignments_.at(*key));
}

void AppSettings::Notify(const Assignment& assignment) const {
    if (listener_) listener_->SetAssignmentText(assignment.name, action_text(assignment));
}

}  // namespace engine
