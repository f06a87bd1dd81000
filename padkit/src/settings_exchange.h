// Export and import of button configurations: the export dialog lists the
// configurations of the database that have settings, with check boxes, and writes
// the checked ones to a .reg file; the import dialog asks for a file, lists the
// configurations it holds, and loads the checked ones, asking before it replaces one.
#pragma once

#include <string>

#include "engine/app_catalogue.h"
#include "engine/button_settings_db.h"
#include "padkit/dialog_base.h"
#include "padkit/list_cell_editor.h"
#include "padkit/reg_file.h"

namespace padkit {

inline constexpr int IDC_EXPORT_LIST = 1185;
inline constexpr int IDC_EXPORT_RUN = 1186;
inline constexpr int IDC_IMPORT_LIST = 1187;
inline constexpr int IDC_IMPORT_RUN = 1188;

// What both dialogs share: a caption, a list with check boxes and a button in the
// same places, and the help file.
class ExchangeDialog : public DialogBase {
public:
    void LayoutPortrait(ce::HWND dialog) override;
    void LayoutLandscape(ce::HWND dialog) override;

protected:
    struct Texts {
        const char16_t* title_key;
        const char16_t* title;
        const char16_t* caption_key;
        const char16_t* caption;
        const char16_t* button_key;
        const char16_t* button;
    };
    ExchangeDialog(ce::HINSTANCE instance, const Texts& texts, int list_id, int button_id);

    // After the controls are made, at WM_INITDIALOG.
    virtual void Start(ce::HWND dialog) = 0;
    // The dialog's button was tapped with at least one row checked.
    virtual void Run(ce::HWND dialog) = 0;
    // Any other message, after the shared handling.
    virtual void Other(ce::HWND dialog, ce::UINT message) {}

    // True when the list has a row of exactly that name and its box is not cleared.
    bool RowChecked(ce::HWND dialog, const std::u16string& name) const;
    ce::HWND List(ce::HWND dialog) const;

private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    bool Checked(ce::HWND dialog, int row) const;
    // The button: Run, or a note that nothing is chosen.
    void Pressed(ce::HWND dialog);
    // The caption, the list and the button.
    void CreateControls(ce::HWND dialog);
    void Place(ce::HWND dialog, int list_width, int list_height, int button_y);

    Texts texts_;
    int list_id_;
    int button_id_;
    GdiObject font_;
};

class ExportSettingsDlg final : public ExchangeDialog {
public:
    ExportSettingsDlg(ce::HINSTANCE instance, engine::ButtonSettingsDb& db, engine::AppCatalogue& configurations);

private:
    void Start(ce::HWND dialog) override;
    void Run(ce::HWND dialog) override;

    engine::ButtonSettingsDb& db_;
    engine::AppCatalogue& configurations_;
    engine::RefHandle<ListViewCellEditor> editor_;
};

class ImportSettingsDlg final : public ExchangeDialog {
public:
    ImportSettingsDlg(ce::HINSTANCE instance, engine::ButtonSettingsDb& db);

private:
    void Start(ce::HWND dialog) override;
    void Run(ce::HWND dialog) override;
    void Other(ce::HWND dialog, ce::UINT message) override;
    // Asks for the file and lists the configurations it holds.
    void ListFile(ce::HWND dialog);

    engine::ButtonSettingsDb& db_;
    // The file chosen at the start, read once: listed, then imported from.
    RegDocumentHandle document_;
};

// "Export files (*.reg)" with "*.reg", as the file dialog takes it.
extern const std::u16string_view kRegFileFilter;
// The path with ".reg" added unless its name already ends so (in any case).
std::u16string WithRegExtension(std::u16string_view path);

}  // namespace padkit
