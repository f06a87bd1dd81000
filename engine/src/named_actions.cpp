/*
 * Gives the actions that carry a user-given name their shared persistence and comparison.
 * NamedAction stores the name under "action name" after the base Action's values. StylusAction
 * adds a TapRecord whose x and y are saved as DWORDs next to the name, and its name text depends
 * on the record's hold flag. Display names use the form "<name word>". TakeOver lets a stylus
 * action keep the coordinates of the action it replaces when both are of the same kind.
 */
#include "engine/named_actions.h"

#include "engine/settings_node.h"
#include "utility/language_table.h"

namespace engine {

namespace {

// Names are edited in a box of 255 characters: 256 with the terminator.
constexpr ce::DWORD kNameLimitBytes = 512;
// Display texts are composed for a buffer of 260 characters.
constexpr std::size_t kDisplayLimit = 259;

std::u16string bracketed(const std::u16string& name, std::u16string_view word) {
    std::u16string text = u"<";
    // For example, ("Mail", "Macros") gives "<Mail Macros>", and an empty name gives "<Macros>".
    if (!name.empty()) text += name + u" ";
    text += word;
    text += u">";
    return text;
}

}  // namespace

bool NamedAction::LoadValues(SettingsNode* node) {
    if (!Action::LoadValues(node)) return false;
    name_ = node->ReadString(u"action name", kNameLimitBytes);
    return true;
}

bool NamedAction::SaveValues(SettingsNode* node) const {
    if (!Action::SaveValues(node)) return false;
    node->SetString(u"action name", name_);
    return true;
}

bool NamedAction::Equals(const Action& other) const {
    const auto* named = dynamic_cast<const NamedAction*>(&other);
    // Kind is compared too, so two named kinds with the same name differ.
    return named && Kind() == other.Kind() && name_ == named->name_;
}

std::size_t NamedAction::Hash() const { return MixHash(Action::Hash(), std::hash<std::u16string>{}(name_)); }

std::u16string MacroAction::DisplayName() const {
    return bracketed(Name(), LanguageTable::instance().lookup(u"IDS_ACTION_3", u"Macros"));
}

bool TapRecord::CopyFrom(const TapRecord* other) {
    if (!other) return false;
    // Only the coordinates are copied; the hold flag stays as it is.
    x = other->x;
    y = other->y;
    return true;
}

std::u16string TapRecord::Name() const {
    const LanguageTable& language = LanguageTable::instance();
    return hold_ ? language.lookup(u"IDS_ACTION_2", u"Stylus Tap and Hold Emulation")
                 : language.lookup(u"IDS_ACTION_1", u"Stylus Tap Emulation");
}

bool TapRecord::Load(SettingsNode* node) {
    if (!node) return false;
    // The current value is the default when a value is missing. The DWORD is cast back to a signed
    // value, so -1 saved as 0xFFFFFFFF reads back as -1.
    x = std::int32_t(node->ReadDword(u"x", ce::DWORD(x)));
    y = std::int32_t(node->ReadDword(u"y", ce::DWORD(y)));
    return true;
}

bool TapRecord::Save(SettingsNode* node) const {
    if (!node) return false;
    node->SetDword(u"x", ce::DWORD(x));
    node->SetDword(u"y", ce::DWORD(y));
    return true;
}

bool StylusAction::TakeOver(const Action* previous) {
    if (!previous) return false;
    // Coordinates are copied only from the same kind; any other kind still returns true, leaving
    // the record unchanged.
    if (previous->Kind() == Kind())
        if (const auto* stylus = dynamic_cast<const StylusAction*>(previous)) record_.CopyFrom(&stylus->record_);
    return true;
}

std::u16string StylusAction::DisplayName() const {
    std::u16string text = bracketed(Name(), record_.Name());
    // Cut to 259 characters, so the text fits a 260-character buffer with its terminator.
    if (text.size() > kDisplayLimit) text.resize(kDisplayLimit);
    return text;
}

// The && stops early, so the record is not loaded when the name fails to load.
bool StylusAction::LoadValues(SettingsNode* node) { return NamedAction::LoadValues(node) && record_.Load(node); }

bool StylusAction::SaveValues(SettingsNode* node) const { return NamedAction::SaveValues(node) && record_.Save(node); }

bool StylusAction::Equals(const Action& other) const {
    const auto* stylus = dynamic_cast<const StylusAction*>(&other);
    // NamedAction::Equals already checks the kind and the name; only the coordinates are added
    // here.
    return stylus && NamedAction::Equals(other) && record_.x == stylus->record_.x && record_.y == stylus->record_.y;
}

std::size_t StylusAction::Hash() const {
    // The coordinates are mixed as unsigned 32-bit values, x first, then y.
    return MixHash(MixHash(NamedAction::Hash(), std::uint32_t(record_.x)), std::uint32_t(record_.y));
}

}  // namespace engine
