// The applet object: its construction (with the borrowed platform icon), its texts,
// and the page's painting and layouts.
#include "padkit/button_mapping_applet.h"

#include "action_catalogue.h"
#include "ce/commctrl.h"
#include "ce/kernel.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "utility/language_table.h"

namespace padkit {
namespace {

const char16_t* text(const char16_t* key, const char16_t* fallback) {
    return LanguageTable::instance().lookup(key, fallback);
}

// A control's rectangle in the page's coordinates, as passed to set_window_pos.
struct Placement {
    int x, y, width, height;
};

// Where the controls stand, portrait then landscape, on a Pocket PC's screen and on a
// narrow one (a Smartphone's 176x220).
struct Layout {
    Placement configuration_label;
    Placement configuration;
    Placement reset;
    Placement list;
    Placement assignment_label;
    Placement action;
    Placement export_button;
    Placement import_button;
    // The export and import buttons' language keys and fallback texts. Only the upright Pocket PC
    // layout has room for the long "Export settings" and "Import settings" texts.
    const char16_t* export_key;
    const char16_t* export_text;
    const char16_t* import_key;
    const char16_t* import_text;
};

// The configuration label, its combo and Reset stand alike in both Pocket PC layouts; only the
// list and what lies below it move.
constexpr Placement kConfigurationLabel{5, 30, 200, 15};
constexpr Placement kConfiguration{5, 46, 170, 150};
constexpr Placement kReset{180, 46, 55, 20};

// Upright, the list reaches y 193 (71+122), with the assignment label and combo below it. The
// export and import buttons sit side by side at y 245, under the rule drawn at y 239. The combo's
// 160 is its dropped-down height.
constexpr Layout kPortrait{kConfigurationLabel, kConfiguration,         kReset,
                           {5, 71, 230, 122},   {5, 196, 200, 15},      {5, 212, 230, 160},
                           {5, 245, 111, 19},   {123, 245, 111, 19},    u"IDS_EXPORT_SETTINGS",
                           u"Export settings",  u"IDS_IMPORT_SETTINGS", u"Import settings"};
// Turned, the list is cut to 74 (down to y 145), and Export and Import move to a right-hand column
// at x 240, beside the combo and the list.
constexpr Layout kLandscape{
    kConfigurationLabel, kConfiguration,    kReset,        {5, 71, 230, 74}, {5, 147, 200, 15}, {5, 163, 230, 160},
    {240, 46, 75, 20},   {240, 71, 75, 20}, u"IDS_EXPORT", u"Export",        u"IDS_IMPORT",     u"Import"};
// The narrow screen has room for short button texts only: Export and Import stand
// beside the label above the combo, upright, and beside the list, turned.
constexpr Layout kNarrowPortrait{{5, 30, 76, 15},   {5, 46, 116, 150},  {124, 46, 47, 20}, {5, 68, 166, 58},
                                 {5, 128, 166, 15}, {5, 145, 166, 160}, {83, 27, 43, 18},  {128, 27, 43, 18},
                                 u"IDS_EXPORT",     u"Export",          u"IDS_IMPORT",     u"Import"};
constexpr Layout kNarrowLandscape{
    {5, 31, 76, 15},   {83, 28, 82, 150}, {168, 28, 47, 20}, {5, 50, 160, 52}, {5, 107, 104, 15}, {110, 104, 105, 160},
    {168, 50, 47, 18}, {168, 71, 47, 18}, u"IDS_EXPORT",     u"Export",        u"IDS_IMPORT",     u"Import"};

// A line across the 240-pixel width at y 239. Paint draws it only on an upright screen, where it
// separates the action combo from the buttons below.
constexpr ce::POINT kButtonsRule[2] = {{0, 239}, {240, 239}};

void place(ce::HWND page, int id, const Placement& p) {
    // SWP_NOZORDER keeps the control's z-order; only its position and size change.
    ce::set_window_pos(ce::get_dlg_item(page, id), 0, p.x, p.y, p.width, p.height, ce::SWP_NOZORDER);
}

void place(OwnerDrawButton& button, const Placement& p, const char16_t* label) {
    button.SetText(label);
    // What the button draws and what it tells as its window text agree.
    ce::set_window_text(button.window(), label);
    button.Move(p.x, p.y, p.width, p.height);
    // Invalidated so the owner-drawn button repaints its new label at once.
    ce::invalidate_rect(button.window(), nullptr, ce::TRUE);
}

// Compares the screen's width and height in pixels. For example, 240x320 counts as portrait and
// 320x240 does not; a square screen also counts as not portrait.
bool portrait_screen() {
    const ce::HDC screen = ce::get_dc(0);
    const bool portrait = ce::get_device_caps(screen, ce::HORZRES) < ce::get_device_caps(screen, ce::VERTRES);
    ce::release_dc(0, screen);
    return portrait;
}

}  // namespace

ButtonMappingApplet::ButtonMappingApplet(ce::HINSTANCE instance, int icon_id)
    : AppletBase(instance, text(u"IDS_CPL_NAME", u"Button Mapping"), icon_id, &Proc),
      configurations_(true),
      actions_(MakeActionCatalogue()),
      pen_(ce::create_pen(ce::PS_SOLID, 0, 0)),
      export_button_(instance, IDC_EXPORT, text(kPortrait.export_key, kPortrait.export_text), kPortrait.export_button.x,
                     kPortrait.export_button.y, kPortrait.export_button.width, kPortrait.export_button.height),
      import_button_(instance, IDC_IMPORT, text(kPortrait.import_key, kPortrait.import_text), kPortrait.import_button.x,
                     kPortrait.import_button.y, kPortrait.import_button.width, kPortrait.import_button.height),
      font_(MakeTahoma(400)) {
    // If the platform's Buttons applet is found, the icon loaded from `icon_id` by the base is
    // replaced by that applet's icon.
    ce::init_common_controls();
    BorrowPlatformIcon();
}

ButtonMappingApplet::~ButtonMappingApplet() {
    // Clears the filter context, which points at configurations_ and db_, before those members go.
    SetHasSettingsFilterContext(nullptr, nullptr);
    // The settings last shown stop writing into the list that is being destroyed.
    if (listened_) listened_->AttachListener({});
    ce::delete_object(font_);
    ce::delete_object(pen_);
    // The borrowed icon is the platform module's; it is let go before the module.
    SetIcon(ce::HICON(0));
    // The platform module is held only when its icon was borrowed; it is freed only after that
    // icon is dropped.
    if (platform_applets_) ce::free_library(platform_applets_);
}

void ButtonMappingApplet::BorrowPlatformIcon() {
    const ce::HMODULE module = ce::load_library(u"\\windows\\cplmain.cpl");
    if (!module) return;
    const auto proc = reinterpret_cast<ce::APPLET_PROC>(ce::get_proc_address(module, "CPlApplet"));
    // Without a CPlApplet export the count is 0, the loop is skipped and the module is freed.
    const ce::LONG count = proc ? proc(0, ce::CPL_GETCOUNT, 0, 0) : 0;
    for (ce::LONG i = 0; i < count; ++i) {
        ce::NEWCPLINFO info{};
        // A nonzero answer to CPL_NEWINQUIRE means no record for that applet, so it is skipped.
        if (proc(0, ce::CPL_NEWINQUIRE, i, ce::LPARAM(&info)) != 0) continue;
        // The name ends at its first null within the 32-character szName field.
        const std::u16string_view name(info.szName, std::u16string_view(info.szName, 32).find(u'\0'));
        if (ce::compare_no_case(name, u"Buttons") != 0) continue;
        SetIcon(info.hIcon);
        // The module stays loaded while its icon is in use; the destructor frees it.
        platform_applets_ = module;
        return;
    }
    // No applet named "Buttons": the module is freed and the icon loaded from `icon_id` stays.
    ce::free_library(module);
}

void ButtonMappingApplet::Paint(ce::HDC dc) {
    DialogBase::Paint(dc);
    if (!portrait_screen()) return;
    // The old pen is put back afterwards, so the DC leaves Paint as it came in.
    const ce::HGDIOBJ old_pen = ce::select_object(dc, pen_);
    ce::polyline(dc, kButtonsRule, 2);
    ce::select_object(dc, old_pen);
}

void ButtonMappingApplet::Place(ce::HWND page, bool landscape) {
    const bool narrow = NarrowScreen();
    // A narrow screen picks the narrow pair of layouts, otherwise the Pocket PC pair; `landscape`
    // picks within the pair.
    const Layout& l = narrow ? (landscape ? kNarrowLandscape : kNarrowPortrait) : landscape ? kLandscape : kPortrait;
    place(page, IDC_CONFIGURATION_LABEL, l.configuration_label);
    place(page, IDC_CONFIGURATION, l.configuration);
    place(page, IDC_RESET, l.reset);
    place(page, IDC_BUTTON_LIST, l.list);
    // The turned list is lower: it still shows the row chosen.
    const ce::HWND list = ce::get_dlg_item(page, IDC_BUTTON_LIST);
    const auto row = ce::send_message(list, ce::LVM_GETNEXTITEM, ce::WPARAM(-1), ce::LVNI_SELECTED);
    if (row >= 0) ce::send_message(list, ce::LVM_ENSUREVISIBLE, ce::WPARAM(row), ce::FALSE);
    place(page, IDC_ASSIGNMENT_LABEL, l.assignment_label);
    place(page, IDC_ACTION, l.action);
    // The button texts change with the layout, because only upright Pocket PC uses the long texts.
    place(export_button_, l.export_button, text(l.export_key, l.export_text));
    place(import_button_, l.import_button, text(l.import_key, l.import_text));
}

void ButtonMappingApplet::LayoutPortrait(ce::HWND page) {
    Place(page, false);
    // The applet's own placements come first; the base's layout then runs over the moved controls.
    DialogBase::LayoutPortrait(page);
}

void ButtonMappingApplet::LayoutLandscape(ce::HWND page) {
    Place(page, true);
    DialogBase::LayoutLandscape(page);
}

}  // namespace padkit
