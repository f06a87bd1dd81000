/*
 * Collects the applications a user can pick. It can start with a fixed default entry and a Today
 * entry, then adds every .lnk and .exe found recursively one folder above the platform's Programs
 * folder. Enter files each identity in two maps, by id and by name, so a later entry with the same
 * name replaces the earlier one in by_name_ while both ids stay in by_id_. Ids come from counter_,
 * raised before each use, and the fixed entry alone is given 0. A listener, once set, receives
 * every entry and then drives selection. With no listener, selection calls do nothing and
 * CurrentId gives -1.
 */
#include "engine/app_catalogue.h"

#include <optional>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "engine/action.h"
#include "engine/device_profile.h"
#include "engine/shortcut_module.h"

namespace engine {

namespace {

// A shortcut is a line of text; nothing longer is one.
constexpr ce::DWORD kMaxShortcutBytes = 4096;

// The shortcut's bytes widened to characters, up to its first 0; nothing when it cannot
// be opened.
std::optional<std::u16string> read_shortcut_text(const std::u16string& link) {
    const ce::HANDLE file = ce::create_file(link, ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING,
                                            ce::FILE_ATTRIBUTE_NORMAL);
    // A file that cannot be opened gives nothing, which ResolveModule treats as no shortcut data.
    if (file == ce::INVALID_HANDLE_VALUE) return std::nullopt;
    char bytes[kMaxShortcutBytes];
    ce::DWORD read = 0;
    // A failed read counts as zero bytes, giving an empty string rather than nothing.
    if (!ce::read_file(file, bytes, sizeof bytes, &read)) read = 0;
    ce::close_handle(file);
    std::u16string text;
    // Each byte becomes one character of the same unsigned value, so 0xE9 becomes U+00E9. No
    // multibyte decoding is done.
    for (ce::DWORD i = 0; i < read && bytes[i] != 0; ++i) text += char16_t(std::uint8_t(bytes[i]));
    return text;
}

}  // namespace

AppCatalogue::AppCatalogue(bool with_fixed) {
    if (with_fixed) {
        AppIdentity fixed;
        fixed.name = kDefaultAppName;
        AddFixed(fixed);
        AppIdentity today;
        today.name = kTodayAppName;
        Add(today);
    }
    std::u16string programs = ce::sh_get_special_folder_path(ce::CSIDL_PROGRAMS);
    // The scan starts at the parent of the Programs folder: for "\A\B\Programs" it scans "\A\B". A
    // path with no backslash means nothing is scanned.
    const std::size_t slash = programs.rfind(u'\\');
    if (slash == std::u16string::npos) return;
    programs.resize(slash);
    Scan(programs, u"*.lnk");
    Scan(programs, u"*.exe");
}

void AppCatalogue::Enter(const AppIdentity& identity) {
    by_id_[identity.id] = identity;
    by_name_[identity.name] = identity;
}

void AppCatalogue::AddFixed(AppIdentity identity) {
    // The fixed entry is always id 0 and kind 0, so it replaces whatever was stored under id 0
    // before.
    identity.id = 0;
    identity.kind = 0;
    Enter(identity);
    fixed_name_ = identity.name;
}

AppIdentity AppCatalogue::Add(AppIdentity identity) {
    // Uses the same counter as Scan, so added entries and scanned ones do not share ids.
    identity.id = ++counter_;
    Enter(identity);
    return identity;
}

AppIdentity AppCatalogue::GetById(std::int32_t id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? AppIdentity{} : it->second;
}

AppIdentity AppCatalogue::GetByName(std::u16string_view name) const {
    const auto it = by_name_.find(std::u16string(name));
    return it == by_name_.end() ? AppIdentity{} : it->second;
}

void AppCatalogue::SetListener(RefHandle<CatalogueListener> listener) {
    listener_ = std::move(listener);
    if (!listener_) return;
    for (const auto& [id, identity] : by_id_) listener_->AddEntry(id, identity.name);
    // After filling the listener, the fixed entry, id 0, is selected.
    listener_->SelectById(0);
}

std::int32_t AppCatalogue::CurrentId() const { return listener_ ? listener_->CurrentId() : -1; }

void AppCatalogue::SelectByText(std::u16string_view text) const {
    if (listener_) listener_->SelectByText(text);
}

void AppCatalogue::SelectById(std::int32_t id) const {
    if (listener_) listener_->SelectById(id);
}

AppIdentity AppCatalogue::FindByListenerKey() const {
    return listener_ ? GetById(listener_->CurrentId()) : AppIdentity{};
}

void AppCatalogue::Scan(const std::u16string& folder, std::u16string_view pattern) {
    ce::WIN32_FIND_DATA found;
    ce::HANDLE search = ce::find_first_file(folder + u"\\" + std::u16string(pattern), &found);
    if (search != ce::INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::u16string file = found.cFileName;
            AppIdentity identity;
            identity.kind = kKindLaunchApp;
            // The name is the file name up to its first dot: "Notes.v2.exe" gives "Notes".
            identity.name = file.substr(0, file.find(u'.'));
            // ".lnk" names nothing a user could pick.
            if (identity.name.empty()) continue;
            identity.link = folder + u"\\" + file;
            if (pattern == u"*.lnk") {
                ResolveModule(identity);
            } else {
                // An .exe is its own module; only shortcuts need reading to find one.
                identity.module = identity.link;
            }
            identity.id = ++counter_;
            Enter(identity);
        } while (ce::find_next_file(search, &found));
        ce::find_close(search);
    }
    // The second pass collects subfolder names and closes the search before recursing, so no more
    // than one find handle is open at a time.
    search = ce::find_first_file(folder + u"\\*", &found);
    if (search == ce::INVALID_HANDLE_VALUE) return;
    std::vector<std::u16string> folders;
    do {
        const std::u16string name = found.cFileName;
        if ((found.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..")
            folders.push_back(name);
    } while (ce::find_next_file(search, &found));
    ce::find_close(search);
    for (const std::u16string& name : folders) Scan(folder + u"\\" + name, pattern);
}

void AppCatalogue::ResolveModule(AppIdentity& identity) {
    // Only launch-app entries read their shortcut. Every entry still has quotes stripped from its
    // module below.
    if (identity.kind == kKindLaunchApp) {
        const std::u16string link = StripQuotes(identity.link);
        if (const auto text = read_shortcut_text(link)) {
            const ShortcutModule found = ReadShortcutModule(*text, DeviceProfile::Get().version_class);
            identity.key = found.key;
            identity.module = found.module;
            if (found.ask_platform) {
                std::u16string target = ce::sh_get_shortcut_target(link);
                // Drops the last two characters when the second-to-last is a carriage return:
                // "\x\y.exe\r\n" becomes "\x\y.exe".
                if (target.size() >= 2 && target[target.size() - 2] == u'\r') target.resize(target.size() - 2);
                // A target longer than kMaxModuleChars leaves the module empty.
                identity.module = target.size() > kMaxModuleChars ? std::u16string() : target;
            }
        }
    }
    identity.module = StripQuotes(identity.module);
}

}  // namespace engine
