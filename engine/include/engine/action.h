// Action: what runs when an assigned button is pressed. This is the common model —
// kind numbers, the virtual steps every kind shares, stored values — and each kind
// overrides what it needs. Actions are shared through ActionHandle.
#pragma once

#include <cstddef>
#include <string>

#include "ce/types.h"
#include "engine/app_identity.h"
#include "engine/ref_handle.h"

namespace engine {

class SettingsNode;

// The 23 kinds; one numbering serves actions and AppIdentity::kind.
enum ActionKind : ce::DWORD {
    kKindNone = 0,
    kKindLaunchApp = 1,
    kKindThrough = 2,
    kKindInputPanel = 3,
    kKindStartMenu = 4,
    kKindToday = 5,
    kKindScrollDown = 6,
    kKindScrollUp = 7,
    kKindScrollLeft = 8,
    kKindScrollRight = 9,
    kKindDisplayOnOff = 10,
    kKindMemorySetting = 11,
    kKindPowerSetting = 12,
    kKindBacklightSetting = 13,
    kKindStylusTap = 14,
    kKindMacro = 15,
    kKindEnter = 16,
    kKindContextMenu = 17,
    kKindOkClose = 18,
    kKindRotateScreen = 19,
    kKindStylusTapHold = 20,
    kKindSoftKeyLeft = 21,
    kKindSoftKeyRight = 22,
    kKindCount = 23,
};

class Action {
public:
    explicit Action(ce::DWORD kind) : kind_(kind) {}
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    ce::DWORD Kind() const { return kind_; }

    // Interactive set-up when the user assigns the action to a button of `app`;
    // false when the user cancelled.
    virtual bool Configure(const AppIdentity& app) { return true; }
    // Takes over what it needs from the action the row held before (may be null);
    // false refuses the assignment.
    virtual bool TakeOver(const Action* previous) { return true; }
    // The text shown for the action: by default the kind's entry of the name table.
    virtual std::u16string DisplayName() const;
    // Reads the kind's own values; false for a null node.
    virtual bool LoadValues(SettingsNode* node) { return node != nullptr; }
    // Writes "action type" and the kind's own values; false for a null node.
    virtual bool SaveValues(SettingsNode* node) const;
    // Runs the action in the resident program. By default it tells the user that the
    // kind's feature is not available yet.
    virtual void Execute();
    // Same kind and, for kinds that carry data, the same data.
    virtual bool Equals(const Action& other) const { return kind_ == other.kind_; }
    // Equal actions give the same hash.
    virtual std::size_t Hash() const { return kind_; }
    // False for actions tied to one screen orientation (a stored tap position).
    virtual bool OffersBothOrientations() const { return true; }

protected:
    // `seed` with `value` mixed in, for the kinds' own Hash.
    static std::size_t MixHash(std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9E3779B97F4A7C15u + (seed << 6) + (seed >> 2));
    }

private:
    ce::DWORD kind_;
};

using ActionHandle = RefHandle<Action>;

}  // namespace engine
