#include "engine/button_settings_db.h"

#include "ce/text.h"
#include "engine/default_buttons.h"
#include "engine/screen_orientation.h"
#include "engine/settings_node.h"
#include "registry_view_node.h"
#include "text_numbers.h"
#include "today_labels.h"

namespace engine {

namespace {

std::u16string fold(std::u16string_view text) { return ce::to_lower(text); }

// The registry's longest key name.
constexpr std::size_t kLongestKeyName = 255;

// A name that can stand as one key of the tree.
bool storable(const std::u16string& name) {
    return !name.empty() && name.size() <= kLongestKeyName && name.find(u'\\') == std::u16string::npos;
}

// A tree of the one format this database reads.
bool of_this_version(SettingsNode& node) { return node.ReadDword(u"Version") == ButtonSettingsDb::kVersion; }

template <class Map>
void remove_if_same(Map& map, const std::u16string& key, const SettingsHandle& settings) {
    auto it = map.find(key);
    if (it != map.end() && it->second == settings) map.erase(it);
}

}  // namespace

void ButtonSettingsDb::Entries::Enter(const SettingsHandle& settings) {
    const AppIdentity& identity = settings->Identity();
    by_name[fold(identity.name)] = settings;
    // Without a module an entry is reachable by name only: "<Default>" and
    // "<Today>" must never stand for a program whose module is unknown.
    if (!identity.module.empty()) by_module[fold(identity.module)] = settings;
}

void ButtonSettingsDb::Entries::Remove(const SettingsHandle& settings) {
    remove_if_same(by_name, fold(settings->Identity().name), settings);
    remove_if_same(by_module, fold(settings->Identity().module), settings);
}

SettingsHandle ButtonSettingsDb::Entries::Named(std::u16string_view name) const {
    auto it = by_name.find(fold(name));
    return it == by_name.end() ? SettingsHandle() : it->second;
}

void ButtonSettingsDb::Entries::Clear() {
    // The entries go in name order, the order Load made them in, not in hash order.
    by_module.clear();
    by_name.clear();
}

ButtonSettingsDb::ButtonSettingsDb() : events_(std::make_shared<EventTable>()) {}

ButtonSettingsDb::Entries& ButtonSettingsDb::Of(bool current) {
    return IsLandscape() == current ? landscape_ : portrait_;
}

const ButtonSettingsDb::Entries& ButtonSettingsDb::Of(bool current) const {
    return IsLandscape() == current ? landscape_ : portrait_;
}

bool ButtonSettingsDb::Load(SettingsNode* node, const SettingsFilter& filter) {
    if (!node) return false;
    Clear();
    // A tree of another format is dropped and rebuilt from the defaults.
    if (!of_this_version(*node)) node->DeleteAllChildren();

    // A registry tree is read from one copy taken at once, not key by key.
    const NodeHandle view = RegistryViewNode::Read(node->RawKey());
    SettingsNode* source = view ? view.get() : node;
    if (NodeHandle information = source->OpenChild(u"Information")) {
        const ce::DWORD count = information->ChildCount();
        for (ce::DWORD i = 0; i < count; ++i) {
            NodeHandle button = information->ChildAt(int(i));
            ce::DWORD code = 0;
            if (!button || !detail::parse_decimal(button->Name(), &code)) continue;
            events_->SetEventType(code, button->ReadDword(u"event type"));
            events_->SetIcon(code, button->ReadString(u"icon module"), std::int32_t(button->ReadDword(u"icon index")));
        }
    }
    // Both orientations of every application mostly hold the same labels and actions.
    ValuePool pool;
    if (NodeHandle settings = source->OpenChild(u"Settings")) LoadEntries(settings.get(), portrait_, filter, pool);
    if (NodeHandle settings = source->OpenChild(u"LandscapeSettings"))
        LoadEntries(settings.get(), landscape_, filter, pool);

    if (portrait_.by_name.empty()) {
        BuildDefaults();
        Save(node);
    }
    if (landscape_.by_name.empty()) {
        BuildLandscapeFromPortrait();
        Save(node);
    }
    const DeviceProfile& profile = DeviceProfile::Get();
    if (SettingsHandle defaults = portrait_.Named(kDefaultAppName)) detail::AddExtraButtons(*defaults, profile);
    if (SettingsHandle defaults = landscape_.Named(kDefaultAppName)) detail::AddExtraButtons(*defaults, profile);
    return true;
}

void ButtonSettingsDb::LoadEntries(SettingsNode* node, Entries& entries, const SettingsFilter& filter,
                                   ValuePool& pool) {
    const ce::DWORD count = node->ChildCount();
    for (ce::DWORD i = 0; i < count; ++i) {
        NodeHandle child = node->ChildAt(int(i));
        auto settings = std::make_shared<AppSettings>(AppIdentity{}, events_);
        if (!child || !settings->Load(child.get(), pool)) continue;
        if (!filter || filter(settings)) entries.Enter(settings);
    }
}

bool ButtonSettingsDb::Save(SettingsNode* node, const SettingsFilter& filter) {
    if (!node) return false;
    node->DeleteAllChildren();
    DropCurrentIfDefault();
    node->SetDword(u"Version", kVersion);
    if (NodeHandle information = node->MakeChild(u"Information")) {
        for (const auto& [code, record] : events_->Records()) {
            NodeHandle button = information->MakeChild(detail::decimal(code));
            if (!button) continue;
            button->SetDword(u"event type", record.event_type);
            button->SetString(u"icon module", record.icon_module);
            button->SetDword(u"icon index", ce::DWORD(record.icon_index));
        }
    }
    if (NodeHandle settings = node->MakeChild(u"Settings")) SaveEntries(settings.get(), portrait_, filter);
    if (NodeHandle settings = node->MakeChild(u"LandscapeSettings")) SaveEntries(settings.get(), landscape_, filter);
    return true;
}

void ButtonSettingsDb::SaveEntries(SettingsNode* node, const Entries& entries, const SettingsFilter& filter) const {
    for (const auto& [key, settings] : entries.by_name) {
        const AppIdentity& identity = settings->Identity();
        // An empty name or one with a backslash would land somewhere else in the tree.
        if (!storable(identity.name) || (filter && !filter(settings))) continue;
        NodeHandle child = node->MakeChild(identity.name);
        if (!child) continue;
        settings->Save(child.get());
        // The labels are the device's: a tree that is not the registry (an export) leaves them.
        if (identity.name != kTodayAppName || !node->RawKey()) continue;
        for (ce::DWORD code : {detail::kLeftSoftKey, detail::kRightSoftKey}) {
            const ActionHandle action = settings->Lookup(code, kPressTap);
            detail::SetTodayLabel(code, action ? action->DisplayName() : std::u16string());
        }
    }
}

std::vector<std::u16string> ButtonSettingsDb::ImportNames(SettingsNode& node) {
    std::vector<std::u16string> names;
    if (!of_this_version(node)) return names;
    const NodeHandle portrait = node.OpenChild(u"Settings");
    const NodeHandle landscape = node.OpenChild(u"LandscapeSettings");
    for (const NodeHandle& tree : {portrait, landscape}) {
        for (ce::DWORD i = 0; tree && i < tree->ChildCount(); ++i) {
            const NodeHandle child = tree->ChildAt(int(i));
            // A name the registry cannot hold would be listed and then lost at the save.
            if (child && storable(child->Name()) &&
                (tree == portrait || !portrait || !portrait->OpenChild(child->Name())))
                names.push_back(child->Name());
        }
    }
    return names;
}

bool ButtonSettingsDb::Import(SettingsNode* node, const SettingsFilter& choose, const SettingsFilter& replace) {
    if (!node) return false;
    // Another format offers nothing; the source is never changed.
    const std::vector<std::u16string> names = ImportNames(*node);
    if (names.empty()) return true;
    // The entry being edited may still be a bare copy of "<Default>": no settings of its
    // own for the file's to be asked about or kept out by.
    DropCurrentIfDefault();
    const NodeHandle portrait = node->OpenChild(u"Settings");
    const NodeHandle landscape = node->OpenChild(u"LandscapeSettings");
    ValuePool pool;
    // The entry of a section of `tree`; empty when there is none. One written by hand
    // without a "name" the registry can hold goes by the section's, so that its upright
    // and landscape halves still match.
    const auto load = [&](const NodeHandle& tree, const std::u16string& section) {
        const NodeHandle child = tree ? tree->OpenChild(section) : NodeHandle();
        auto entry = std::make_shared<AppSettings>(AppIdentity{}, events_);
        if (!child || !entry->Load(child.get(), pool)) return SettingsHandle();
        if (!storable(entry->Identity().name)) entry->Rename(section);
        return SettingsHandle(entry);
    };
    for (const std::u16string& section : names) {
        const SettingsHandle tall = load(portrait, section);
        SettingsHandle wide = load(landscape, section);
        const SettingsHandle entry = tall ? tall : wide;
        if (!entry) continue;
        if (wide && fold(wide->Identity().name) != fold(entry->Identity().name)) wide.reset();
        // Taken in by the name the import lists it by, which the user chose: a "name"
        // written by hand may be another (one differing in case only stays as written).
        for (const SettingsHandle& half : {tall, wide})
            if (half && fold(half->Identity().name) != fold(section)) half->Rename(section);
        if (choose && !choose(entry)) continue;
        const bool held = (tall && portrait_.Named(section)) || (wide && landscape_.Named(section));
        if (held && !(replace && replace(entry))) continue;
        if (tall) TakeIn(portrait_, tall);
        if (wide) TakeIn(landscape_, wide);
    }
    return true;
}

void ButtonSettingsDb::TakeIn(Entries& entries, const SettingsHandle& entry) {
    // Buttons the entry does not name keep what they do here (the entry held, else
    // "<Default>"): an entry from a device with other buttons, or cut short, takes none
    // of this device's away.
    const SettingsHandle held = entries.Named(entry->Identity().name);
    const SettingsHandle base = held ? held : entries.Named(kDefaultAppName);
    if (base)
        for (const Assignment& assignment : base->Assignments())
            if (!entry->Find(assignment.code, assignment.kind)) entry->Put(assignment);
    if (held) entries.Remove(held);
    entries.Enter(entry);
}

void ButtonSettingsDb::Clear() {
    portrait_.Clear();
    landscape_.Clear();
    events_->Clear();
}

SettingsHandle ButtonSettingsDb::FindByName(std::u16string_view name, bool current) const {
    return Of(current).Named(name);
}

SettingsHandle ButtonSettingsDb::FindByModule(std::u16string_view module) const {
    if (module.empty()) return {};
    const auto& by_module = Of(true).by_module;
    auto it = by_module.find(fold(module));
    constexpr std::u16string_view kWindows = u"\\Windows\\";
    if (it == by_module.end() && module.starts_with(kWindows))
        it = by_module.find(fold(module.substr(kWindows.size())));
    return it == by_module.end() ? SettingsHandle() : it->second;
}

SettingsHandle ButtonSettingsDb::GetDefaultSettings() const { return FindByName(kDefaultAppName, true); }

bool ButtonSettingsDb::HasApplication(const AppIdentity& identity) const {
    return FindByName(identity.name, true) != nullptr;
}

void ButtonSettingsDb::SelectApplication(const AppIdentity& identity) {
    DropCurrentIfDefault();
    current_name_ = identity.name;
    SettingsFor(identity, true);
}

SettingsHandle ButtonSettingsDb::SettingsFor(const AppIdentity& identity, bool current) {
    if (SettingsHandle found = FindByName(identity.name, current)) return found;
    auto settings = std::make_shared<AppSettings>(identity, events_);
    if (SettingsHandle defaults = FindByName(kDefaultAppName, current)) settings->CopyAssignments(*defaults);
    Of(current).Enter(settings);
    return settings;
}

SettingsHandle ButtonSettingsDb::GetCurrentSettings(bool current) const { return FindByName(current_name_, current); }

void ButtonSettingsDb::DropCurrentIfDefault() {
    if (current_name_.empty() || current_name_ == kDefaultAppName) return;
    // In both orientations: the screen may have turned since the entry was edited.
    for (bool current : {true, false}) {
        const SettingsHandle settings = FindByName(current_name_, current);
        const SettingsHandle defaults = FindByName(kDefaultAppName, current);
        if (!settings || !settings->Equals(defaults.get())) continue;
        Of(current).Remove(settings);
        // The Today screen's labels tell of the orientation in force only.
        if (current && current_name_ == kTodayAppName)
            for (ce::DWORD code : {detail::kLeftSoftKey, detail::kRightSoftKey}) detail::SetTodayLabel(code, u"");
    }
}

ce::DWORD ButtonSettingsDb::GetEventType(ce::DWORD code) const { return events_->EventType(code); }

void ButtonSettingsDb::BuildDefaults() {
    Clear();
    portrait_.Enter(detail::BuildDefaultEntry(events_, DeviceProfile::Get()));
}

void ButtonSettingsDb::BuildLandscapeFromPortrait() {
    for (const auto& [key, settings] : portrait_.by_name) {
        auto copy = std::make_shared<AppSettings>(settings->Identity(), events_);
        copy->CopyForOtherOrientation(*settings);
        landscape_.Enter(copy);
    }
}

}  // namespace engine
