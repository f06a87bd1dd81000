// The settings dialogs of the tool family's minimize button, task switcher and
// system-information Today item. Each reads its values through the DLL's readers at
// start and, on the title-bar OK only, writes them under HKLM Software\KORU\Toolnest
// and tells its companion program to reload. Each dialog is made with the module
// instance whose bitmaps it shows.
#pragma once

#include "ce/gdi.h"
#include "padkit/dialog_base.h"

namespace padkit {

// What the minimize button does for each of five gestures (kMinimizeGestures).
class MinimizeButtonDlg : public DialogBase {
  public:
    explicit MinimizeButtonDlg(ce::HINSTANCE instance);
    ~MinimizeButtonDlg() override;

  private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void Start(ce::HWND dialog);
    void Confirm(ce::HWND dialog);

    ce::HINSTANCE instance_;
    ce::HFONT font_;
};

// The task switcher's caption picture, automatic choice, view and add-ons.
class SwitcherSettingsDlg : public DialogBase {
  public:
    explicit SwitcherSettingsDlg(ce::HINSTANCE instance);
    ~SwitcherSettingsDlg() override;

  private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void Start(ce::HWND dialog);
    void Command(ce::HWND dialog, int id, ce::WORD notification);
    void Confirm(ce::HWND dialog);

    ce::HINSTANCE instance_;
    ce::HFONT font_;
    ce::HBITMAP bitmap_;
};

// What the system-information Today item shows of the battery and the memory.
class SystemInfoOptionsDlg : public DialogBase {
  public:
    explicit SystemInfoOptionsDlg(ce::HINSTANCE instance);
    ~SystemInfoOptionsDlg() override;

  private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void Start(ce::HWND dialog);
    void Command(ce::HWND dialog, int id);
    void Confirm(ce::HWND dialog);

    ce::HINSTANCE instance_;
    ce::HFONT font_;
};

// Export: runs the system-information dialog made with `instance`, without a parent.
void StartSystemInfoOptionsDlg(ce::HINSTANCE instance);
using StartSystemInfoOptionsDlgProc = void (*)(ce::HINSTANCE);

}  // namespace padkit
