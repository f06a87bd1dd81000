/*
 * Builds the default settings entry from the platform's hardware-button keys in the registry.
 * BuildDefaultEntry opens each button subkey and takes a key code from the subkey's name. It reads
 * the label, command, reset command and icon, chooses a tap or hold kind, and stores an assignment
 * whose action comes from DefaultActionFor. It also records each button's icon, and sometimes its
 * event type, in the EventTable it shares with the entry. On devices without a key code per press,
 * pair_holds then gives every tap a hold row, and AddExtraButtons appends the model's own buttons
 * last.
 */
#include "engine/default_buttons.h"

#include <vector>

#include "builtin_actions.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "engine/action_factory.h"
#include "engine/reg_key.h"
#include "registry_values.h"
#include "text_numbers.h"
#include "utility/language_table.h"

namespace engine {

namespace detail {
namespace {

constexpr ce::DWORD kLabelLimit = 512;
constexpr ce::DWORD kCommandLimit = 520;

// The localized word for a hold, falling back to "HOLD". It serves both to spot hold rows by their
// label and to build hold labels.
std::u16string hold_word() { return LanguageTable::instance().lookup(u"IDS_HOLD", u"HOLD"); }

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program a command line starts: the quoted text, or the first word.
std::u16string_view program_of(std::u16string_view command) {
    while (!command.empty() && is_blank(command.front())) command.remove_prefix(1);
    // Quoted program: the text between the quotes, e.g. "\"\\Program Files\\a.exe\" -x" gives
    // "\\Program Files\\a.exe". With no closing quote, find returns npos and substr keeps the
    // rest.
    if (!command.empty() && command.front() == u'"') {
        command.remove_prefix(1);
        return command.substr(0, command.find(u'"'));
    }
    // Unquoted program: everything up to the first blank, e.g. "\\windows\\calc.exe /s" gives
    // "\\windows\\calc.exe". Empty or all-blank input gives an empty view.
    std::size_t end = 0;
    while (end < command.size() && !is_blank(command[end])) ++end;
    return command.substr(0, end);
}

std::u16string_view file_name_of(std::u16string_view path) {
    // Either slash kind separates; with no separator the whole path is the file name.
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Commands redirected to the resident program say nothing of the button's own job.
bool names_a_program(std::u16string_view program) {
    const std::u16string_view file = file_name_of(program);
    // An empty file name (an empty command, or a path ending in a separator) names nothing, just
    // like the resident program.
    return !file.empty() && !ce::equal_no_case(file, u"buttons.exe");
}

struct Icon {
    std::u16string module;
    std::int32_t index = 0;
};

// "module,index", with the platform's and the models' own substitutions.
Icon icon_of(std::u16string_view text, const DeviceProfile& profile) {
    // Without a comma, substr(0, npos) keeps the whole text as the module and the index stays 0.
    // For example, "\\windows\\x.dll,-5" gives module "\\windows\\x.dll" and index -5.
    const std::size_t comma = text.find(u',');
    Icon icon{std::u16string(text.substr(0, comma)), 0};
    if (comma != std::u16string_view::npos) icon.index = parse_int(text.substr(comma + 1));
    // The comparison is against the whole module text, so a path such as "\\windows\\shellres.dll"
    // is not substituted.
    if (profile.IsOsMajor5() && ce::equal_no_case(icon.module, u"shellres.dll")) icon.module = u"shellres.96.dll";
    // Models 3 and 4 are the H3800 and H3900 matches of DeviceProfile::ModelOf.
    if (profile.model == 3 || profile.model == 4) {
        if (ce::equal_no_case(icon.module, u"\\windows\\calendar.exe"))
            icon = {u"\\windows\\pimres.dll", -10002};
        else if (ce::equal_no_case(icon.module, u"\\windows\\addrbook.exe"))
            icon = {u"\\windows\\pimres.dll", -10000};
    }
    return icon;
}

ActionHandle none_action() { return std::make_shared<NoneAction>(); }

// A tap without a hold row either has a key code of its own for the hold (a
// platform hold row whose label extends the tap's) or gets a "<None>" hold row.
void pair_holds(AppSettings& defaults, EventTable& events) {
    // The loops below run over these copies, so rows that Put adds are never revisited.
    std::vector<Assignment> taps, holds;
    for (const Assignment& assignment : defaults.Assignments())
        (assignment.kind == kPressHold ? holds : taps).push_back(assignment);
    for (const Assignment& tap : taps) {
        // Skips rows of any other kind, and taps whose code already has a hold row.
        if (tap.kind != kPressTap || defaults.Find(tap.code, kPressHold)) continue;
        const Assignment* own = nullptr;
        for (const Assignment& hold : holds)
            if (hold.code != tap.code && !tap.name.empty() && hold.name.view().starts_with(tap.name)) {
                own = &hold;
                break;
            }
        // Both codes get a fixed event type, and the tap gets no hold row of its own.
        if (own) {
            events.SetEventType(tap.code, kPressTap);
            events.SetEventType(own->code, kPressHold);
        } else {
            defaults.Put({tap.code, kPressHold, HoldLabel(tap.name), none_action()});
        }
    }
}

}  // namespace

// For example, "Calendar" becomes "Calendar (HOLD)" when the table has no translation.
std::u16string HoldLabel(std::u16string_view label) { return std::u16string(label) + u" (" + hold_word() + u")"; }

// Uses the button's command unless it names nothing (empty or buttons.exe); in that case the reset
// command's program is tried instead.
AppIdentity DefaultActionFor(std::u16string_view command, std::u16string_view reset_command) {
    std::u16string_view program = program_of(command);
    if (!names_a_program(program)) program = program_of(reset_command);
    AppIdentity identity;
    if (!names_a_program(program)) return identity;  // kind 0, "<None>"
    const std::u16string_view file = file_name_of(program);
    identity.kind = kKindLaunchApp;
    // The name is the file name without its last extension, so "\\windows\\calendar.exe" gives
    // "calendar"; with no dot the whole file name is kept.
    identity.name = file.substr(0, file.rfind(u'.'));
    identity.link = identity.module = program;
    return identity;
}

RefHandle<AppSettings> BuildDefaultEntry(const RefHandle<EventTable>& events, const DeviceProfile& profile) {
    AppIdentity identity;
    identity.name = kDefaultAppName;
    auto defaults = std::make_shared<AppSettings>(identity, events);
    // If the Keys key cannot be opened, the entry keeps only its identity, and even the extra
    // buttons are not added.
    const RegKey keys(RegKey(ce::HKEY_LOCAL_MACHINE), u"SOFTWARE\\Microsoft\\Shell\\Keys", RegKey::kOpen);
    if (!keys.IsValid()) return defaults;

    const std::vector<std::u16string> names = subkey_names(keys.Handle());
    // More buttons than the model's base set means each has a key code per press.
    const std::size_t base_buttons = profile.model == 12 || profile.model == 13 ? 9 : 6;
    const bool fixed_kinds = names.size() > base_buttons;
    // Upper-cased once, so the search against the upper-cased label below ignores case.
    const std::u16string hold = ce::to_upper(hold_word());

    for (const std::u16string& name : names) {
        // The key code is the name from its third character, as the redirected
        // command line passes it.
        if (name.size() < 4) continue;
        const ce::DWORD code = parse_hex(std::u16string_view(name).substr(2));
        const RegKey button(keys, name, RegKey::kOpen);
        // A zero code, from a failed parse or a real zero, is skipped just like a subkey that
        // cannot be opened.
        if (code == 0 || !button.IsValid()) continue;

        std::u16string label, command, reset, icon;
        button.GetString(u"Name", &label, kLabelLimit);
        button.GetString(nullptr, &command, kCommandLimit);
        button.GetString(u"ResetCmd", &reset, kCommandLimit);
        button.GetString(u"Icon", &icon, kLabelLimit);

        // With fixed kinds, each code is registered as a tap. Otherwise a label containing the
        // hold word, e.g. "Record (HOLD)", makes the row a hold.
        ce::DWORD kind = kPressTap;
        if (fixed_kinds)
            events->SetEventType(code, kPressTap);
        else if (!hold.empty() && ce::to_upper(label).find(hold) != std::u16string::npos)
            kind = kPressHold;
        defaults->Put({code, kind, label, ActionFactory::Create(DefaultActionFor(command, reset))});
        const Icon parsed = icon_of(icon, profile);
        // The icon is set for every button, even when the Icon value is empty (empty module, index
        // 0).
        events->SetIcon(code, parsed.module, parsed.index);
    }
    // Pairing is needed only without fixed kinds; with fixed kinds each code already got its event
    // type above.
    if (!fixed_kinds) pair_holds(*defaults, *events);
    // Extras are added after pairing, so they bring their own tap and hold rows and are not paired
    // again.
    AddExtraButtons(*defaults, profile);
    return defaults;
}

// Model 5 and model 11 each have their own list, and OS major 5 adds the two softkeys on top. Each
// extra gets a tap and a hold row with NoneAction, but only where no row with that code and kind
// exists, so rows read from the registry are kept.
void AddExtraButtons(AppSettings& defaults, const DeviceProfile& profile) {
    struct Extra {
        ce::DWORD code;
        const char16_t* language_key;  // null: the label is not translated
        const char16_t* label;
    };
    std::vector<Extra> extras;
    if (profile.model == 5) extras = {{200, u"BUTTON_8", u"Button 8"}, {201, u"BUTTON_9", u"Button 9"}};
    if (profile.model == 11)
        extras = {{114, u"BUTTON_ON_HOOK", u"On hook"},
                  {115, u"BUTTON_OFF_HOOK", u"Off hook"},
                  {117, u"BUTTON_SOUND", u"Sound"}};
    if (profile.IsOsMajor5()) {
        extras.push_back({112, nullptr, u"Left softkey"});
        extras.push_back({113, nullptr, u"Right softkey"});
    }
    for (const Extra& extra : extras) {
        // A null language key keeps the literal label untranslated.
        const std::u16string label = extra.language_key
                                         ? LanguageTable::instance().lookup(extra.language_key, extra.label)
                                         : extra.label;
        if (!defaults.Find(extra.code, kPressTap)) defaults.Put({extra.code, kPressTap, label, none_action()});
        if (!defaults.Find(extra.code, kPressHold))
            defaults.Put({extra.code, kPressHold, HoldLabel(label), none_action()});
    }
}

}  // namespace detail

}  // namespace engine
