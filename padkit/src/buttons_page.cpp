// The Buttons page at work: its start, the list of assignments, the two combos, Reset,
// the assignment of an action, and the save on OK.
#include <utility>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/kernel.h"
#include "engine/default_buttons.h"
#include "engine/device_profile.h"
#include "engine/registry_node.h"
#include "engine/screen_orientation.h"
#include "notification.h"
#include "padkit/button_mapping_applet.h"
#include "settings_dialog_support.h"
#include "settings_exchange.h"
#include "utility/language_table.h"

using engine::ActionHandle;
using engine::AppIdentity;
using engine::Assignment;
using engine::AssignmentKey;
using engine::DeviceProfile;
using engine::IsLandscape;
using engine::RegistryNode;
using engine::SettingsHandle;

namespace padkit {
namespace {

const char16_t* text(const char16_t* key, const char16_t* fallback) {
    return LanguageTable::instance().lookup(key, fallback);
}

struct ControlSpec {
    int id;
    const char16_t* class_name;
    const char16_t* key;  // null: no text
    const char16_t* fallback;
    ce::DWORD style;
    int x, y, width, height;
};

// The controls a user works are tab stops, so a device without a stylus reaches them.
constexpr ce::DWORD kComboStyle = ce::WS_TABSTOP | ce::WS_VSCROLL | ce::CBS_SORT | ce::CBS_DROPDOWN;
constexpr ce::DWORD kListStyle = ce::WS_TABSTOP | ce::WS_BORDER | ce::LVS_REPORT | ce::LVS_SHOWSELALWAYS |
                                 ce::LVS_SHAREIMAGELISTS;

constexpr ControlSpec kControls[] = {
    {IDC_CONFIGURATION_LABEL, ce::WC_STATIC, u"IDS_CONFIGURATION", u"Configuration", 0, 5, 30, 200, 15},
    {IDC_CONFIGURATION, ce::WC_COMBOBOX, nullptr, nullptr, kComboStyle, 5, 46, 170, 150},
    {IDC_RESET, ce::WC_BUTTON, u"IDS_RESET", u"Reset", ce::WS_TABSTOP | ce::BS_PUSHBUTTON, 180, 46, 55, 20},
    {IDC_BUTTON_LIST, ce::WC_LISTVIEW, nullptr, nullptr, kListStyle, 5, 71, 230, 122},
    {IDC_ASSIGNMENT_LABEL, ce::WC_STATIC, u"IDS_BUTTON_ASSIGNMENT", u"Button assignment", 0, 5, 196, 200, 15},
    {IDC_ACTION, ce::WC_COMBOBOX, nullptr, nullptr, kComboStyle, 5, 212, 230, 160},
};

constexpr char16_t kBothQuestion[] = u"Assign this action for both (Portrait and Landscape) screen orientations";
constexpr char16_t kBothCaption[] = u"KORU Keyloom";

// An OK/Cancel question of the applet; true on OK.
bool confirm(ce::HWND page, const char16_t* key, const char16_t* fallback) {
    return ce::message_box(page, text(key, fallback), text(u"IDS_APP_NAME", u"Keyloom"),
                           ce::MB_OKCANCEL | ce::MB_ICONQUESTION) == ce::IDOK;
}

}  // namespace

ce::BOOL ButtonMappingApplet::Proc(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    auto* self = static_cast<ButtonMappingApplet*>(message == ce::WM_INITDIALOG ? reinterpret_cast<DialogBase*>(lparam)
                                                                                : Of(page));
    if (!self) return ce::FALSE;
    // The list first, so the relayout below moves the refilled one.
    if (message == ce::WM_SETTINGCHANGE && wparam == ce::SETTINGCHANGE_ORIENTATION && self->list_)
        self->RefillList(page);
    const ce::BOOL shared = Shared(page, message, wparam, lparam);
    if (message == ce::WM_COMMAND && ce::LOWORD(wparam) == ce::IDOK) {
        // The shared part has ended the dialog.
        self->Save();
        return ce::TRUE;
    }
    if (shared) return shared;
    if (self->export_button_.MessageHook(page, message, wparam, lparam) ||
        self->import_button_.MessageHook(page, message, wparam, lparam))
        return ce::TRUE;
    return self->Handle(page, message, wparam, lparam);
}

ce::BOOL ButtonMappingApplet::Handle(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM) {
    switch (message) {
        case ce::WM_INITDIALOG:
            Start(page);
            return ce::TRUE;
        case ce::WM_NOTIFY:
            if (wparam == IDC_BUTTON_LIST) SyncActionCombo();
            return ce::FALSE;
        case ce::WM_HELP:
            ShowHelp(u"file:Keyloom.htm");
            return ce::FALSE;
        case ce::WM_COMMAND: {
            const int id = ce::LOWORD(wparam);
            const ce::WORD code = ce::HIWORD(wparam);
            if (id == IDC_CONFIGURATION && code == ce::CBN_SELCHANGE) FillList(page);
            if (id == IDC_RESET && code == ce::BN_CLICKED) Reset(page);
            // Only a close-up that follows a pick assigns: a tap outside the list or
            // Escape leaves the row as it was.
            if (id == IDC_ACTION && (code == ce::CBN_SELENDOK || code == ce::CBN_SELENDCANCEL))
                action_picked_ = code == ce::CBN_SELENDOK;
            if (id == IDC_ACTION && code == ce::CBN_CLOSEUP && std::exchange(action_picked_, false)) Assign(page);
            if ((id == IDC_EXPORT || id == IDC_IMPORT) && code == ce::BN_CLICKED) Exchange(page, id == IDC_IMPORT);
            return ce::FALSE;
        }
        default:
            return ce::FALSE;
    }
}

void ButtonMappingApplet::CreateControls(ce::HWND page) {
    for (const ControlSpec& c : kControls) {
        const ce::HWND control = ce::create_window_ex(0, c.class_name, c.key ? text(c.key, c.fallback) : u"",
                                                      c.style | ce::WS_CHILD | ce::WS_VISIBLE, c.x, c.y, c.width,
                                                      c.height, page, ce::HMENU(c.id), instance(), nullptr);
        if (c.class_name == ce::WC_BUTTON) ce::send_message(control, ce::WM_SETFONT, ce::WPARAM(font_), ce::TRUE);
    }
    export_button_.Create(page, true);
    import_button_.Create(page, true);
    AddTabStop(export_button_.window());
    AddTabStop(import_button_.window());
}

void ButtonMappingApplet::Start(ce::HWND page) {
    CreateControls(page);
    {
        RegistryNode node(kSettingsRoot);
        db_.Load(&node);
    }
    SetHasSettingsFilterContext(&configurations_, &db_);
    configuration_editor_ = std::make_shared<ComboCellEditor>(&HasSettingsFilter,
                                                              ce::get_dlg_item(page, IDC_CONFIGURATION));
    configurations_.SetListener(configuration_editor_);
    FillList(page);
    action_editor_ = std::make_shared<ComboCellEditor>(nullptr, ce::get_dlg_item(page, IDC_ACTION));
    actions_.SetListener(action_editor_);
    // The action combo is filled only now, so the selected row's action shows now.
    SyncActionCombo();
    Relayout(page);
    ce::show_window(page, ce::SW_SHOW);
    ce::set_foreground_window(page);
}

void ButtonMappingApplet::FillList(ce::HWND page) {
    const AppIdentity chosen = configurations_.FindByListenerKey();
    // A text typed into the combo names no configuration.
    if (configurations_.CurrentId() < 0) return;
    // The program shown before loses a bare copy of "<Default>" before its mark is set
    // again, so that the mark tells of settings of its own, also when the same program
    // is shown again (the screen turned, an exchange closed).
    db_.DropCurrentIfDefault();
    if (configuration_editor_) configuration_editor_->RefreshRemembered();
    db_.SelectApplication(chosen);
    list_ = std::make_shared<ButtonAssignmentList>(ce::get_dlg_item(page, IDC_BUTTON_LIST), db_.Events()->ImageList());
    list_->Clear();
    // The settings shown before would otherwise go on writing into the list.
    if (listened_) listened_->AttachListener({});
    listened_ = db_.GetCurrentSettings(true);
    if (!listened_) return;
    listened_->AttachListener(list_);
    SyncActionCombo();
}

void ButtonMappingApplet::Exchange(ce::HWND page, bool import) {
    const std::int32_t chosen = configurations_.CurrentId();
    if (import) {
        ImportSettingsDlg dialog(instance(), db_);
        dialog.DoModal(page, nullptr);
    } else {
        ExportSettingsDlg dialog(instance(), db_, configurations_);
        dialog.DoModal(page, nullptr);
    }
    // The export's list took the catalogue over, and either dialog may change which
    // programs have settings: the combo is filled again, keeping its choice, and so is
    // the button list.
    ce::send_dlg_item_message(page, IDC_CONFIGURATION, ce::CB_RESETCONTENT, 0, 0);
    configurations_.SetListener(configuration_editor_);
    configurations_.SelectById(chosen);
    RefillList(page);
}

void ButtonMappingApplet::RefillList(ce::HWND page) {
    const std::u16string button = list_ ? list_->SelectedButtonText() : std::u16string();
    FillList(page);
    if (list_ && list_->SelectButton(button)) SyncActionCombo();
}

std::optional<AssignmentKey> ButtonMappingApplet::SelectedKey(const SettingsHandle& settings) const {
    return settings ? settings->FindSelected() : std::nullopt;
}

void ButtonMappingApplet::SyncActionCombo() {
    const SettingsHandle settings = db_.GetCurrentSettings(true);
    const auto key = SelectedKey(settings);
    if (!key) return;
    // An action the combo does not list (a macro, a named tap) shows as its own text,
    // never as the entry of the row shown before.
    const ActionHandle action = settings->Lookup(key->first, key->second);
    actions_.SelectByText(action ? action->DisplayName() : u"");
}

void ButtonMappingApplet::Reset(ce::HWND page) {
    const SettingsHandle settings = db_.GetCurrentSettings(true);
    if (!settings) return;
    // What is copied is of the orientation `settings` is of: the screen may turn while
    // the question is open.
    const bool landscape = IsLandscape();
    const bool own = configurations_.CurrentId() != 0;
    if (own ? !confirm(page, u"IDS_MSG_5", u"Remove setting?")
            : !confirm(page, u"IDS_MSG_4", u"Restore default settings?"))
        return;
    if (own) {
        // Equal to "<Default>", the application's entry is dropped at the save.
        if (const SettingsHandle defaults = db_.FindByName(engine::kDefaultAppName, IsLandscape() == landscape))
            settings->CopyAssignments(*defaults);
        configurations_.SelectById(0);
        FillList(page);
        return;
    }
    const DeviceProfile& profile = DeviceProfile::Get();
    const SettingsHandle built_in = engine::detail::BuildDefaultEntry(db_.Events(), profile);
    engine::detail::AddExtraButtons(*built_in, profile);
    if (landscape)
        settings->CopyForOtherOrientation(*built_in);
    else
        settings->CopyAssignments(*built_in);
}

void ButtonMappingApplet::Assign(ce::HWND page) {
    if (actions_.CurrentId() < 0) return;
    const AppIdentity target = actions_.FindByListenerKey();
    const SettingsHandle settings = db_.GetCurrentSettings(true);
    // The other orientation is the one `settings` is not of: the screen may turn while
    // the action is set up or the question is open.
    const bool landscape = IsLandscape();
    const auto key = SelectedKey(settings);
    if (!key) return;
    const std::u16string row(settings->Find(key->first, key->second)->name);
    // Nothing stored (a set-up cancelled or failed): nothing more to ask.
    if (!settings->SetAssignment(key->first, key->second, row, target)) return;
    const Assignment stored = *settings->Find(key->first, key->second);
    if (!stored.action->OffersBothOrientations()) return;
    if (ce::message_box(ce::get_foreground_window(), kBothQuestion, kBothCaption, ce::MB_YESNO) != ce::IDYES) return;
    // The same action, already set up; an application new to the settings gets its
    // entry there now, else the answer would be lost.
    db_.SettingsFor(settings->Identity(), IsLandscape() != landscape)->Put(stored);
    // Turned meanwhile, the list shows the settings just given the action.
    if (IsLandscape() != landscape) RefillList(page);
}

void ButtonMappingApplet::Save() {
    {
        RegistryNode node(kSettingsRoot);
        db_.Save(&node);
    }
    NotifyOtherModule(MODULE_BUTTONS, NOTIFY_RELOAD);
}

}  // namespace padkit
