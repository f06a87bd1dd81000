// The actions that carry a user-given name: the macro (kind 15) and the two stylus
// kinds (14 tap, 20 tap and hold) with their recorded screen point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/action.h"

namespace engine {

class NamedAction : public Action {
public:
    using Action::Action;

    const std::u16string& Name() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }

    std::u16string DisplayName() const override { return name_; }
    // "action name"; a missing value gives the empty name.
    bool LoadValues(SettingsNode* node) override;
    bool SaveValues(SettingsNode* node) const override;
    bool Equals(const Action& other) const override;
    std::size_t Hash() const override;

private:
    std::u16string name_;
};

class MacroAction final : public NamedAction {
public:
    MacroAction() : NamedAction(kKindMacro) {}
    // "<name Macros>", or "<Macros>" before a macro was recorded.
    std::u16string DisplayName() const override;
    // Records a new macro for `app` with the installed recorder: the set-up's window
    // steps aside, `app` comes to the front, and the recorder's reported name becomes
    // the macro's. False (the name kept) without a recorder, which the user is told,
    // and when the recorder reports no name.
    bool Configure(const AppIdentity& app) override;
    // Starts the installed macro recorder on the macro's name; without a recorder
    // nothing happens.
    void Execute() override;
};

// The screen point a stylus action taps, in pixels. Stored as "x" and "y".
class TapRecord {
public:
    // Marks a point that was never taken.
    static constexpr std::int32_t kUnset = 1000000000;

    explicit TapRecord(bool hold) : hold_(hold) {}

    bool IsHold() const { return hold_; }
    // False when there is no record to copy.
    bool CopyFrom(const TapRecord* other);
    // The localized name of the variant.
    std::u16string Name() const;
    // Stylus down at the point, a pause (200 ms, or 1000 ms for the hold), stylus up.
    // A point never taken taps nothing.
    void Tap() const;
    // A missing value leaves its coordinate unchanged.
    bool Load(SettingsNode* node);
    bool Save(SettingsNode* node) const;

    std::int32_t x = kUnset;
    std::int32_t y = kUnset;

private:
    bool hold_;
};

class StylusAction : public NamedAction {
public:
    const TapRecord& Record() const { return record_; }
    TapRecord& Record() { return record_; }

    // The point from one touch on the screen, then a name (engine/stylus_setup.h).
    // False when the user cancels the prompt or no touch came.
    bool Configure(const AppIdentity& app) override;
    // Keeps the point of a previous action of the same kind; refuses a row that
    // held no action at all.
    bool TakeOver(const Action* previous) override;
    // "<name Stylus Tap Emulation>", at most 259 characters.
    std::u16string DisplayName() const override;
    bool LoadValues(SettingsNode* node) override;
    bool SaveValues(SettingsNode* node) const override;
    bool Equals(const Action& other) const override;
    std::size_t Hash() const override;
    void Execute() override { record_.Tap(); }
    // A screen point belongs to one orientation.
    bool OffersBothOrientations() const override { return false; }

protected:
    StylusAction(ce::DWORD kind, bool hold) : NamedAction(kind), record_(hold) {}

private:
    TapRecord record_;
};

class StylusTapAction final : public StylusAction {
public:
    StylusTapAction() : StylusAction(kKindStylusTap, false) {}
};

class StylusTapHoldAction final : public StylusAction {
public:
    StylusTapHoldAction() : StylusAction(kKindStylusTapHold, true) {}
};

}  // namespace engine
