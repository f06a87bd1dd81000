// The tool family's launcher settings: its general options (caption picture,
// automatic start after a delay, list or icon view, stored under
// Software\KORU\Toolnest\Launcher) and its ordered program list (the launcher
// database of launcher_items.h). LauncherSettingsSheet shows both on two tabs,
// LauncherProgramsSheet the program list alone. Pages are not windows: their controls
// are children of the sheet's dialog, shown and hidden with the page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "padkit/dialog_base.h"
#include "padkit/launcher_items.h"
#include "padkit/owner_draw_button.h"
#include "padkit/toolnest_dialogs.h"

namespace padkit {

class PropertyPageBase {
public:
    PropertyPageBase(DialogBase& sheet, int index, std::u16string_view tab_text, std::u16string_view title);
    virtual ~PropertyPageBase() = default;
    PropertyPageBase(const PropertyPageBase&) = delete;
    PropertyPageBase& operator=(const PropertyPageBase&) = delete;

    // The sheet's painted title becomes the page's.
    virtual void Show();
    // The title becomes empty.
    virtual void Hide();
    // Makes the page's controls on `parent`; adds the page's tab when `tabs` is given.
    virtual void Create(ce::HWND parent, ce::HWND tabs);
    // True when the message was the page's own.
    virtual bool Handle(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) = 0;
    // Places the page's controls for the screen as it is (turned: `landscape`).
    virtual void Layout(bool landscape) = 0;

protected:
    ce::HWND parent() const { return parent_; }
    // The sheet's module instance.
    ce::HINSTANCE instance() const { return sheet_.instance(); }
    // The controls' regular Tahoma.
    ce::HFONT font() const { return font_; }

private:
    DialogBase& sheet_;
    int index_;
    std::u16string tab_text_;
    std::u16string title_;
    ce::HWND parent_ = 0;
    GdiObject font_;
};

class LauncherGeneralPage : public PropertyPageBase {
public:
    LauncherGeneralPage(DialogBase& sheet, int index, ce::HINSTANCE instance);

    void Show() override;
    void Hide() override;
    void Create(ce::HWND parent, ce::HWND tabs) override;
    bool Handle(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) override;
    void Layout(bool landscape) override;

private:
    void Confirm();

    GdiObject bitmap_;
};

// Picks a program (or any file) and names it; its item is the result, kept only when
// the dialog ends with OK.
class LauncherAppDlg : public SettingsDialog {
public:
    explicit LauncherAppDlg(ce::HINSTANCE instance);

    // The item to show at the next start (an edit); empty: start empty (an addition).
    void SetItem(LauncherItemHandle item);
    // The item the last run ended with OK holding (its name as typed); empty after a
    // run that did not end with OK or chose no file.
    LauncherItemHandle Result() const { return confirmed_ ? item_ : LauncherItemHandle(); }

private:
    void Start(ce::HWND dialog) override;
    void Command(ce::HWND dialog, int id, ce::WORD notification) override;
    void Choose(ce::HWND dialog);
    // At OK: a path typed into the path box replaces the item chosen before.
    void TakeTypedPath(ce::HWND dialog);

    GdiObject bitmap_;
    LauncherItemHandle given_;
    LauncherItemHandle item_;
    bool confirmed_ = false;
};

class LauncherAppEditDlg : public LauncherAppDlg {
public:
    using LauncherAppDlg::LauncherAppDlg;
};

class LauncherProgramsPage : public PropertyPageBase {
public:
    LauncherProgramsPage(DialogBase& sheet, int index, ce::HINSTANCE instance);

    void Show() override;
    void Hide() override;
    void Create(ce::HWND parent, ce::HWND tabs) override;
    bool Handle(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) override;
    void Layout(bool landscape) override;

private:
    void UpdateUpDown();
    void Append(const LauncherItemHandle& item, bool reject_duplicates);
    void AddAllBelow(const std::u16string& folder);
    void Command(int id);
    void Confirm();

    OwnerDrawButton add_all_;
    OwnerDrawButton delete_all_;
    LauncherAppDlg add_dialog_;
    LauncherAppEditDlg edit_dialog_;
    ce::HWND list_ = 0;
};

class LauncherSettingsSheet : public DialogBase {
public:
    explicit LauncherSettingsSheet(ce::HINSTANCE instance);
    ~LauncherSettingsSheet() override;

private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void Start(ce::HWND dialog);
    void SwitchTo(int index);
    // The tab strip keeps to the bottom of the dialog as it is now, either way round;
    // the pages fit above it.
    void LayoutPortrait(ce::HWND dialog) override;
    void LayoutLandscape(ce::HWND dialog) override;
    static void PlaceTabs(ce::HWND dialog);

    std::unique_ptr<LauncherGeneralPage> general_;
    std::unique_ptr<LauncherProgramsPage> programs_;
    PropertyPageBase* current_ = nullptr;
};

class LauncherProgramsSheet : public DialogBase {
public:
    explicit LauncherProgramsSheet(ce::HINSTANCE instance);

private:
    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void LayoutPortrait(ce::HWND dialog) override;
    void LayoutLandscape(ce::HWND dialog) override;

    LauncherProgramsPage page_;
};

// Export: runs the program list made with `instance`, without a parent.
void StartLauncherApplicationListDlg(ce::HINSTANCE instance);
using StartLauncherApplicationListDlgProc = void (*)(ce::HINSTANCE);

}  // namespace padkit
