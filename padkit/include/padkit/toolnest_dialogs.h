// The settings dialogs of the tool family's minimize button, task switcher and
// system-information Today item. Each reads its values through the DLL's readers at
// start and, on the title-bar OK only, writes them under HKLM Software\KORU\Toolnest
// and tells its companion program to reload. Each dialog is made with the module
// instance whose bitmaps it shows.
#pragma once

#include <span>
#include <string_view>

#include "ce/gdi.h"
#include "padkit/dialog_base.h"

namespace padkit {

struct ControlRow;
struct Place;

// A narrow screen's places (a Smartphone's, `DialogBase::NarrowScreen`), upright and
// turned; a dialog without them keeps its Pocket PC layouts there.
struct NarrowPlaces {
    std::span<const Place> upright, turned;
};

// A settings dialog of the tool family: the shared part first, then its start at
// WM_INITDIALOG, its help page at WM_HELP and its commands (IDOK too, once the shared
// part has ended the dialog) at WM_COMMAND.
class SettingsDialog : public DialogBase {
protected:
    SettingsDialog(ce::HINSTANCE instance, std::u16string_view title, std::u16string_view help_anchor);
    virtual void Start(ce::HWND dialog) = 0;
    virtual void Command(ce::HWND dialog, int id, ce::WORD notification) = 0;
    // The controls' regular Tahoma.
    ce::HFONT font() const { return font_; }
    // A dialog with a turned layout: its controls' tables upright and turned.
    // A narrow screen's places come in `narrow`.
    void SetLayouts(std::span<const ControlRow> rows, std::span<const Place> turned, NarrowPlaces narrow = {}) {
        rows_ = rows;
        turned_ = turned;
        narrow_ = narrow;
    }

private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void LayoutPortrait(ce::HWND dialog) override;
    void LayoutLandscape(ce::HWND dialog) override;

    std::span<const ControlRow> rows_;
    std::span<const Place> turned_;
    NarrowPlaces narrow_;

    std::u16string_view help_anchor_;
    GdiObject font_;
};

// What the minimize button does for each of five gestures (kMinimizeGestures).
class MinimizeButtonDlg : public SettingsDialog {
public:
    explicit MinimizeButtonDlg(ce::HINSTANCE instance);

private:
    void Start(ce::HWND dialog) override;
    void Command(ce::HWND dialog, int id, ce::WORD notification) override;
    void Confirm(ce::HWND dialog);
};

// The task switcher's caption picture, automatic choice, view and add-ons.
class SwitcherSettingsDlg : public SettingsDialog {
public:
    explicit SwitcherSettingsDlg(ce::HINSTANCE instance);

private:
    void Start(ce::HWND dialog) override;
    void Command(ce::HWND dialog, int id, ce::WORD notification) override;
    void Confirm(ce::HWND dialog);

    GdiObject bitmap_;
};

// What the system-information Today item shows of the battery and the memory.
class SystemInfoOptionsDlg : public SettingsDialog {
public:
    explicit SystemInfoOptionsDlg(ce::HINSTANCE instance);

private:
    void Start(ce::HWND dialog) override;
    void Command(ce::HWND dialog, int id, ce::WORD notification) override;
    void Confirm(ce::HWND dialog);
};

// Export: runs the system-information dialog made with `instance`, without a parent.
void StartSystemInfoOptionsDlg(ce::HINSTANCE instance);
using StartSystemInfoOptionsDlgProc = void (*)(ce::HINSTANCE);

}  // namespace padkit
