// The Buttons applet and its page: pick a configuration ("<Default>", "<Today>" or a
// program), see each button's assignment, choose another action for the selected
// button, reset a configuration, and confirm with OK, which saves the settings and
// tells the resident program to reload them. Edits stay in memory until OK.
#pragma once

#include <optional>

#include "engine/app_catalogue.h"
#include "engine/button_settings_db.h"
#include "padkit/applet_base.h"
#include "padkit/button_assignment_list.h"
#include "padkit/list_cell_editor.h"
#include "padkit/owner_draw_button.h"

namespace padkit {

// The page's controls.
inline constexpr int IDC_CONFIGURATION_LABEL = 1171;
inline constexpr int IDC_CONFIGURATION = 1172;
inline constexpr int IDC_RESET = 1173;
inline constexpr int IDC_BUTTON_LIST = 1174;
inline constexpr int IDC_ASSIGNMENT_LABEL = 1175;
inline constexpr int IDC_ACTION = 1176;
inline constexpr int IDC_EXPORT = 1177;
inline constexpr int IDC_IMPORT = 1178;

// The applet's own icon in the module.
inline constexpr int kButtonsIconId = 115;
// Where the settings live, under HKLM.
inline constexpr char16_t kSettingsRoot[] = u"SOFTWARE\\Koru\\Keyloom";

class ButtonMappingApplet final : public AppletBase {
public:
    // Takes the platform's own Buttons icon when its settings applets offer one.
    explicit ButtonMappingApplet(ce::HINSTANCE instance, int icon_id = kButtonsIconId);
    ~ButtonMappingApplet() override;

    std::u16string_view Name() const override { return u"Buttons"; }
    std::u16string_view Info() const override { return u"Settings"; }
    std::u16string_view IdName() const override { return u"KRButtons"; }
    void Stop() override {}

    void Paint(ce::HDC dc) override;
    void LayoutPortrait(ce::HWND page) override;
    void LayoutLandscape(ce::HWND page) override;

    engine::ButtonSettingsDb& Db() { return db_; }
    engine::AppCatalogue& Configurations() { return configurations_; }
    // Shows the configuration selected in the combo: makes it the one being edited and
    // lists its assignments.
    void FillList(ce::HWND page);

private:
    static ce::BOOL Proc(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    ce::BOOL Handle(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void BorrowPlatformIcon();
    void Start(ce::HWND page);
    void CreateControls(ce::HWND page);
    void Place(ce::HWND page, bool landscape);
    // FillList, the button chosen staying chosen (in the other orientation's settings
    // after a turn).
    void RefillList(ce::HWND page);
    void SyncActionCombo();
    void Reset(ce::HWND page);
    // Runs the export or import dialog over the page, then shows what it changed.
    void Exchange(ce::HWND page, bool import);
    void Assign(ce::HWND page);
    void Save();
    std::optional<engine::AssignmentKey> SelectedKey(const engine::SettingsHandle& settings) const;

    engine::ButtonSettingsDb db_;
    engine::AppCatalogue configurations_;
    engine::RefHandle<ComboCellEditor> configuration_editor_;
    engine::AppCatalogue actions_;
    engine::RefHandle<ComboCellEditor> action_editor_;
    bool action_picked_ = false;  // the action list's last close-up followed a pick
    engine::RefHandle<ButtonAssignmentList> list_;
    engine::SettingsHandle listened_;  // the settings the list listens to
    ce::HPEN pen_;
    OwnerDrawButton export_button_;
    OwnerDrawButton import_button_;
    ce::HFONT font_;
    ce::HMODULE platform_applets_ = 0;  // kept loaded while its icon is borrowed
};

}  // namespace padkit
