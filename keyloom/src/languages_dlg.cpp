#include "languages_dlg.h"

#include <string>

#include "ce/controls.h"
#include "ce/files.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "engine/reg_key.h"
#include "keyloom_resources.h"

using engine::RegKey;

namespace keyloom {
namespace {

constexpr ce::DWORD kComboStyle = 0x50800000;  // WS_CHILD | WS_VISIBLE | WS_BORDER
constexpr std::u16string_view kExtension = u".lng";

void ListLanguages(ce::HWND combo) {
    ce::WIN32_FIND_DATA found;
    const ce::HANDLE search = ce::find_first_file(ProgramFolder() + u"\\*" + std::u16string(kExtension), &found);
    if (search == ce::INVALID_HANDLE_VALUE) return;
    do {
        // A folder is no language, whatever other attributes it carries.
        if (found.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::u16string_view name(found.cFileName);
        // Only a name "Lang" can hold and give back: none, or a longer one, would be
        // replaced by English at the next start.
        if (name.size() <= kExtension.size() || name.size() - kExtension.size() > kLanguageMaxLength) continue;
        const std::u16string language(name.substr(0, name.size() - kExtension.size()));
        ce::send_message(combo, ce::CB_ADDSTRING, 0, ce::LPARAM(language.c_str()));
    } while (ce::find_next_file(search, &found));
    ce::find_close(search);
}

int FindExact(ce::HWND combo, const std::u16string& text) {
    return int(ce::send_message(combo, ce::CB_FINDSTRINGEXACT, ce::WPARAM(-1), ce::LPARAM(text.c_str())));
}

}  // namespace

CLanguagesDlg::CLanguagesDlg() : CCommonDlg(kLanguagesTemplate) {}

ce::BOOL CLanguagesDlg::OnInitDialog() {
    CCommonDlg::OnInitDialog();
    combo_ = ce::create_window_ex(0, ce::WC_COMBOBOX, u"", kComboStyle, 14, 60, 212, 100, m_hWnd,
                                  ce::HMENU(ce::WORD(-1)), 0, nullptr);
    ListLanguages(combo_);
    std::u16string language;
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kLanguageKey, RegKey::kCreate);
    key.GetString(kLanguageValue, &language, kLanguageReadBytes);
    int index = language.empty() ? -1 : FindExact(combo_, language);
    if (index < 0) index = FindExact(combo_, kDefaultLanguage);
    ce::send_message(combo_, ce::CB_SETCURSEL, ce::WPARAM(index), 0);
    Relayout();
    return ce::TRUE;
}

void CLanguagesDlg::Save() {
    if (!m_hWnd || !ce::is_window(combo_)) return;
    auto index = ce::LRESULT(ce::send_message(combo_, ce::CB_GETCURSEL, 0, 0));
    // A name typed into the box is the choice when it is one of the entries.
    if (index < 0) index = FindExact(combo_, ce::get_window_text(combo_));
    if (index < 0) return;
    const auto length = ce::send_message(combo_, ce::CB_GETLBTEXTLEN, ce::WPARAM(index), 0);
    if (length < 0) return;
    std::u16string language(std::size_t(length) + 1, u'\0');
    ce::send_message(combo_, ce::CB_GETLBTEXT, ce::WPARAM(index), ce::LPARAM(language.data()));
    language.resize(std::size_t(length));
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kLanguageKey, RegKey::kCreate);
    key.SetString(kLanguageValue, language);
}

}  // namespace keyloom
