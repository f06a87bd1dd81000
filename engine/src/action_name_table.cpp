/*
 * Builds, once per module, the display name of each action kind and maps between kinds and names.
 * The constructor walks kNames by kind number: entries with a language key take that key's text
 * from the language table, passing the built-in text along, and the others keep the built-in text.
 * NameOf indexes the result. KindOf searches it in reverse.
 */
#include "engine/action_name_table.h"

#include <optional>

#include "ce/process_local.h"
#include "utility/language_table.h"

namespace engine {

namespace {

struct NameEntry {
    const char16_t* text;
    const char16_t* language_key;  // null: the built-in text always stands
};

// The language keys do not follow the kind numbers.
constexpr NameEntry kNames[kKindCount] = {
    {u"<None>", u"IDS_ACTION_0"},
    {u"", nullptr},  // an application shows its own name
    {u"<Through>", nullptr},
    {u"<Input Panel>", u"IDS_ACTION_4"},
    {u"<Start Menu>", u"IDS_ACTION_5"},
    {u"<Today>", nullptr},
    {u"<Scroll Down>", u"IDS_ACTION_6"},
    {u"<Scroll Up>", u"IDS_ACTION_7"},
    {u"<Scroll Left>", u"IDS_ACTION_8"},
    {u"<Scroll Right>", u"IDS_ACTION_9"},
    {u"<Display ON(OFF)>", u"IDS_ACTION_10"},
    {u"<Memory Setting>", u"IDS_ACTION_11"},
    {u"<Power Setting>", u"IDS_ACTION_12"},
    {u"<Backlight Setting>", u"IDS_ACTION_13"},
    {u"<Stylus Tap Emulation>", u"IDS_ACTION_1_1"},
    {u"<Macros>", u"IDS_ACTION_3_1"},
    {u"<Enter>", u"IDS_ACTION_14"},
    {u"<Context Menu>", u"IDS_ACTION_15"},
    {u"<Ok(Close)>", u"IDS_ACTION_16"},
    {u"<Rotate Screen>", u"IDS_ACTION_17"},
    {u"<Stylus Tap and Hold Emulation>", nullptr},
    {u"<Left softkey>", nullptr},
    {u"<Right softkey>", nullptr},
};

// Per module, as the language table it comes from.
constexpr ce::ModuleLocal<std::optional<ActionNameTable>> module_names;

}  // namespace

const ActionNameTable& ActionNameTable::Get() {
    std::optional<ActionNameTable>& names = module_names.get();
    // The table is built on the first Get in each module and then kept, so later calls reuse the
    // names made that first time.
    if (!names) names.emplace(LanguageTable::instance());
    return *names;
}

ActionNameTable::ActionNameTable(const LanguageTable& language) {
    for (std::size_t kind = 0; kind < names_.size(); ++kind) {
        const NameEntry& entry = kNames[kind];
        names_[kind] = entry.language_key ? language.lookup(entry.language_key, entry.text) : entry.text;
    }
}

const std::u16string& ActionNameTable::NameOf(ce::DWORD kind) const {
    // A kind past the end, such as 500, gets the name of kKindNone instead of reading outside the
    // array.
    return names_[kind < names_.size() ? kind : kKindNone];
}

ce::DWORD ActionNameTable::KindOf(std::u16string_view name) const {
    // The search is linear and the lowest kind wins, so two kinds with equal text resolve to the
    // first. An empty name finds entry 1, whose text is empty and has no key, unless entry 0's
    // text is also empty.
    for (std::size_t kind = 0; kind < names_.size(); ++kind)
        if (names_[kind] == name) return ce::DWORD(kind);
    // Any name not in the table is taken to be an application's own name.
    return kKindLaunchApp;
}

}  // namespace engine
