// The two launcher sheets: general options and programs on tabs, or programs alone.
#include "ce/commctrl.h"
#include "ce/dialog.h"
#include "ce/window.h"
#include "padkit/launcher_dialogs.h"
#include "settings_dialog_support.h"

namespace padkit {
namespace {

// Control id of the tab strip. WM_NOTIFY matches idFrom against it, and PlaceTabs finds the strip
// by it.
constexpr int kTabs = 1125;
// A tab stop, so that the keyboard turns the pages too (Left and Right).
constexpr ce::DWORD kTabStyle = ce::WS_CHILD | ce::WS_VISIBLE | ce::WS_CLIPSIBLINGS | ce::WS_TABSTOP | ce::TCS_BOTTOM;
// Sent with CCM_SETVERSION to the strip right after it is created.
constexpr ce::LPARAM kCommonControlsVersion = 524;
// Both sheets pass this same title to DialogBase.
constexpr std::u16string_view kTitle = u"Launcher settings :: General";

}  // namespace

// The pages get their indexes 0 and 1 and the sheet as owner. Common controls are set up here, in
// the constructor, so before the dialog exists and Start creates the SysTabControl32 strip.
LauncherSettingsSheet::LauncherSettingsSheet(ce::HINSTANCE instance)
    : DialogBase(instance, kTitle, &Proc),
      general_(std::make_unique<LauncherGeneralPage>(*this, 0, instance)),
      programs_(std::make_unique<LauncherProgramsPage>(*this, 1, instance)) {
    ce::init_common_controls();
}

LauncherSettingsSheet::~LauncherSettingsSheet() = default;

// Creates the tab strip before the pages, because each page's Create takes the strip as a
// parameter. Tab 0 is selected before SwitchTo(0) so that the strip and the shown page agree.
// current_ is cleared first, so SwitchTo hides nothing left over from an earlier run.
void LauncherSettingsSheet::Start(ce::HWND dialog) {
    const ce::HWND tabs = ce::create_window_ex(0, u"SysTabControl32", u"", kTabStyle, -2, 249, 242, 21, dialog,
                                               ce::HMENU(kTabs), 0, nullptr);
    ce::send_message(tabs, ce::CCM_SETVERSION, kCommonControlsVersion, 0);
    general_->Create(dialog, tabs);
    programs_->Create(dialog, tabs);
    ce::send_message(tabs, ce::TCM_SETCURSEL, 0, 0);
    current_ = nullptr;
    SwitchTo(0);
}

// Lays out both pages, not only the shown one, so a hidden page is already in place when its tab
// is picked.
void LauncherSettingsSheet::LayoutPortrait(ce::HWND dialog) {
    DialogBase::LayoutPortrait(dialog);
    PlaceTabs(dialog);
    general_->Layout(false);
    programs_->Layout(false);
}

// As in portrait, every page is laid out, shown or not.
void LauncherSettingsSheet::LayoutLandscape(ce::HWND dialog) {
    DialogBase::LayoutLandscape(dialog);
    PlaceTabs(dialog);
    general_->Layout(true);
    programs_->Layout(true);
}

void LauncherSettingsSheet::PlaceTabs(ce::HWND dialog) {
    // Upright the strip stands at (-2, 249), 242 wide: 19 above the bottom of the
    // 240 x 268 work area and 2 wider. Kept so for any work area, a turned screen's
    // shows it too.
    ce::RECT client{};
    ce::get_client_rect(dialog, &client);
    ce::move_window(ce::get_dlg_item(dialog, kTabs), -2, client.bottom - 19, client.right + 2, 21, ce::TRUE);
}

// Index 0 chooses the general page, and any other index the programs page. The old page is hidden
// before the new one is shown, so the two never show together.
void LauncherSettingsSheet::SwitchTo(int index) {
    if (current_) current_->Hide();
    current_ = index == 0 ? static_cast<PropertyPageBase*>(general_.get()) : programs_.get();
    current_->Show();
}

// Shared runs first, for every message. Messages that come while Of finds no sheet get 0. Any
// message not answered in the switch goes on to the page now shown.
ce::BOOL LauncherSettingsSheet::Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    DialogBase::Shared(dialog, message, wparam, lparam);
    auto* self = static_cast<LauncherSettingsSheet*>(Of(dialog));
    if (!self) return 0;
    switch (message) {
        case ce::WM_INITDIALOG:
            self->Start(dialog);
            return ce::TRUE;
        case ce::WM_HELP:
            ShowToolnestHelp(u"launcher");
            return 0;
        // Answered here, so the shown page never sees activation.
        case ce::WM_ACTIVATE:
            return 0;
        case ce::WM_NOTIFY: {
            const auto* header = reinterpret_cast<const ce::NMHDR*>(lparam);
            // Only the strip's selection change is taken here; other notifications fall through to
            // the shown page.
            if (header->idFrom == kTabs && header->code == ce::TCN_SELCHANGE) {
                const auto tab = ce::LONG(ce::send_message(header->hwndFrom, ce::TCM_GETCURSEL, 0, 0));
                // Other results, such as -1 when no tab is selected, leave the shown page as it
                // is.
                if (tab == 0 || tab == 1) self->SwitchTo(tab);
                return 0;
            }
            break;
        }
        case ce::WM_COMMAND:
            // OK confirms both pages, whichever shows.
            if (ce::LOWORD(wparam) == ce::IDOK) {
                self->general_->Handle(dialog, message, wparam, lparam);
                self->programs_->Handle(dialog, message, wparam, lparam);
                // Returns at once, so the shown page does not get OK a second time below.
                return 0;
            }
            break;
        default:
            break;
    }
    if (self->current_) self->current_->Handle(dialog, message, wparam, lparam);
    return 0;
}

// Holds a single page with index 0 and uses the same title as the tabbed sheet.
LauncherProgramsSheet::LauncherProgramsSheet(ce::HINSTANCE instance)
    : DialogBase(instance, kTitle, &Proc), page_(*this, 0, instance) {}

ce::BOOL LauncherProgramsSheet::Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    DialogBase::Shared(dialog, message, wparam, lparam);
    auto* self = static_cast<LauncherProgramsSheet*>(Of(dialog));
    if (!self) return 0;
    switch (message) {
        case ce::WM_INITDIALOG:
            // 0 in place of a tab strip: this sheet has none.
            self->page_.Create(dialog, 0);
            self->page_.Show();
            return ce::TRUE;
        case ce::WM_HELP:
            ShowToolnestHelp(u"launcher");
            return 0;
        case ce::WM_ACTIVATE:
            return 0;
        // Every other message, WM_COMMAND and OK included, goes straight to the one page.
        default:
            self->page_.Handle(dialog, message, wparam, lparam);
            return 0;
    }
}

void LauncherProgramsSheet::LayoutPortrait(ce::HWND dialog) {
    DialogBase::LayoutPortrait(dialog);
    page_.Layout(false);
}

void LauncherProgramsSheet::LayoutLandscape(ce::HWND dialog) {
    DialogBase::LayoutLandscape(dialog);
    page_.Layout(true);
}

// DoModal returns only when the dialog closes, so the sheet on the stack outlives the dialog.
void StartLauncherApplicationListDlg(ce::HINSTANCE instance) {
    LauncherProgramsSheet sheet(instance);
    sheet.DoModal(0, nullptr);
}

}  // namespace padkit
