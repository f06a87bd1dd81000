// AppSettings: one application's button assignments for one orientation — which
// action runs for which (key code, press kind) — with the listener (the applet's
// button list) told of every change. Stored as the application's identity values
// and one subkey per assignment; held as one array in (key code, press kind) order,
// the only per-assignment cost being the assignment itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/action.h"
#include "engine/app_identity.h"
#include "engine/assignment_listener.h"
#include "engine/event_table.h"
#include "engine/ref_handle.h"
#include "engine/shared_values.h"

namespace engine {

class SettingsNode;

// Press kinds.
inline constexpr ce::DWORD kPressTap = 1;
inline constexpr ce::DWORD kPressHold = 2;

struct Assignment {
    ce::DWORD code = 0;
    ce::DWORD kind = 0;
    Label name;           // the row label
    ActionHandle action;  // may be empty
    // The stored "action type" when no action could be made of it (a kind this
    // version does not know): written back as read, so a save loses nothing.
    ce::DWORD unmade_kind = 0;
};

// (key code, press kind), ordered by code, then kind.
using AssignmentKey = std::pair<ce::DWORD, ce::DWORD>;

// The subkey name of an assignment: code in lowercase hexadecimal, ":", kind in
// decimal (0xC1 held is "c1:2").
std::u16string AssignmentKeyName(ce::DWORD code, ce::DWORD kind);

class AppSettings {
public:
    AppSettings(AppIdentity identity, RefHandle<EventTable> events);

    const AppIdentity& Identity() const { return identity_; }
    // Names an entry that was stored without its name.
    void Rename(std::u16string name) { identity_.name = std::move(name); }
    // In (code, kind) order.
    const std::vector<Assignment>& Assignments() const { return assignments_; }
    // The assignment of (code, kind); null when there is none.
    const Assignment* Find(ce::DWORD code, ce::DWORD kind) const;

    // Reads the identity values and every assignment below `node`; false for a null
    // node. An assignment whose action cannot be made is kept without one. Of two
    // assignments of one (code, kind), the later child holds. Labels and actions come
    // from `pool`, shared with the other entries loaded through it.
    bool Load(SettingsNode* node, ValuePool& pool);
    bool Load(SettingsNode* node);
    // Writes the identity values and one child per assignment.
    bool Save(SettingsNode* node) const;

    // The action of (code, kind); empty when there is none.
    ActionHandle Lookup(ce::DWORD code, ce::DWORD kind) const;
    // Stores an assignment as it is, without set-up (defaults, loading).
    void Put(Assignment assignment);
    // Assigns a new action for `target` to (code, kind), labelled `name`: the action
    // takes over from the previous one and is configured first, and is stored only
    // when both agree. False when nothing was stored.
    bool SetAssignment(ce::DWORD code, ce::DWORD kind, std::u16string_view name, const AppIdentity& target);
    // Takes every assignment of `other`.
    void CopyAssignments(const AppSettings& other);
    // Takes the assignments of `other` whose actions serve both orientations.
    void CopyForOtherOrientation(const AppSettings& other);
    // Gives every assignment a new "<None>" action.
    void Reset();
    // True when every assignment's action is "<None>".
    bool IsAllNone() const;
    // True when every assignment of this one is in `other` with an equal action.
    bool Equals(const AppSettings* other) const;

    // Attaches the listener and, when there is one, lists the assignments on it and
    // selects its first row.
    void AttachListener(RefHandle<AssignmentListener> listener);
    // The assignment named like the listener's selected row.
    std::optional<AssignmentKey> FindSelected() const;
    // Writes the selected row's action text back into the row.
    void UpdateSelectedRow();

private:
    void Notify(const Assignment& assignment) const;

    AppIdentity identity_;
    RefHandle<EventTable> events_;
    std::vector<Assignment> assignments_;
    RefHandle<AssignmentListener> listener_;
};

}  // namespace engine
