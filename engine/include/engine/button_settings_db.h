// ButtonSettingsDb: every application's button assignments, one set per screen
// orientation, with the buttons' event table. Loaded from and saved to a tree of
// settings nodes; on first use (or a tree of another version) it builds defaults
// from the platform's own button list.
// Lookups by name and by program file ignore case.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/app_settings.h"
#include "engine/event_table.h"
#include "engine/ref_handle.h"

namespace engine {

class SettingsNode;

using SettingsHandle = RefHandle<AppSettings>;
// Decides on one entry; an empty filter accepts everything.
using SettingsFilter = std::function<bool(const SettingsHandle&)>;

class ButtonSettingsDb {
public:
    static constexpr ce::DWORD kVersion = 1;

    ButtonSettingsDb();

    // Replaces the contents with the tree below `node`; false only for a null node.
    bool Load(SettingsNode* node, const SettingsFilter& filter = {});
    // Replaces the tree below `node` with the contents.
    bool Save(SettingsNode* node, const SettingsFilter& filter = {});
    // The configurations another tree offers for import, by section name: those of its
    // "Settings", then those only its "LandscapeSettings" holds; none from a tree of
    // another format.
    static std::vector<std::u16string> ImportNames(SettingsNode& node);
    // Adds those configurations to the database, in every orientation the tree holds
    // each in; the tree stays untouched. `choose` and `replace` see a configuration's
    // portrait entry (the landscape one when it has none). A configuration already held
    // in either orientation comes in only when `replace` says so, and then whole; one
    // refused changes nothing, not even an orientation not held yet. Buttons an entry
    // does not name keep what they did (in the entry replaced, else in "<Default>").
    bool Import(SettingsNode* node, const SettingsFilter& choose = {}, const SettingsFilter& replace = {});
    void Clear();

    // `current` true: the orientation in force; false: the other one.
    SettingsHandle FindByName(std::u16string_view name, bool current) const;
    // By program file in the orientation in force: the full path, then, for a path
    // under "\Windows\", the bare file name.
    SettingsHandle FindByModule(std::u16string_view module) const;
    SettingsHandle GetDefaultSettings() const;
    bool HasApplication(const AppIdentity& identity) const;
    // Makes `identity` the application being edited, giving it a copy of
    // "<Default>"'s assignments when it has no entry yet.
    void SelectApplication(const AppIdentity& identity);
    // The entry of `identity` in an orientation, made from that orientation's
    // "<Default>" when it has none there yet.
    SettingsHandle SettingsFor(const AppIdentity& identity, bool current);
    SettingsHandle GetCurrentSettings(bool current) const;
    // Forgets the application being edited in each orientation where it differs in
    // nothing from that orientation's "<Default>".
    void DropCurrentIfDefault();
    ce::DWORD GetEventType(ce::DWORD code) const;

    const RefHandle<EventTable>& Events() const { return events_; }
    const std::u16string& CurrentName() const { return current_name_; }

private:
    // Entries of one orientation, keyed by case-folded name (in order: the order
    // they are saved in) and by case-folded module (the lookup of every press).
    struct Entries {
        std::map<std::u16string, SettingsHandle> by_name;
        std::unordered_map<std::u16string, SettingsHandle> by_module;
        void Enter(const SettingsHandle& settings);
        void Remove(const SettingsHandle& settings);
        SettingsHandle Named(std::u16string_view name) const;
        void Clear();
    };

    Entries& Of(bool current);
    const Entries& Of(bool current) const;
    void LoadEntries(SettingsNode* node, Entries& entries, const SettingsFilter& filter, ValuePool& pool);
    void SaveEntries(SettingsNode* node, const Entries& entries, const SettingsFilter& filter) const;
    // Enters an imported entry in place of the one of its name.
    void TakeIn(Entries& entries, const SettingsHandle& entry);
    void BuildDefaults();
    void BuildLandscapeFromPortrait();

    RefHandle<EventTable> events_;
    std::u16string current_name_;
    Entries portrait_;
    Entries landscape_;
};

}  // namespace engine
