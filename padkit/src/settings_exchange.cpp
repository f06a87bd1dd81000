#include "settings_exchange.h"

#include <vector>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "file_dialog.h"
#include "padkit/reg_file.h"
#include "settings_dialog_support.h"
#include "utility/language_table.h"

using engine::AppCatalogue;
using engine::ButtonSettingsDb;
using engine::SettingsHandle;

namespace padkit {

using namespace std::string_view_literals;

const std::u16string_view kRegFileFilter = u"Export files (*.reg)\0*.reg\0\0"sv;

namespace {

constexpr std::u16string_view kRegExtension = u".reg";
constexpr ce::UINT kChooseFile = ce::WM_APP + 1;
// Room for the chosen path: the longest path the device takes.
constexpr ce::DWORD kPathRoom = 32768;
constexpr ce::DWORD kListStyle = ce::WS_BORDER | ce::LVS_NOCOLUMNHEADER | ce::LVS_SORTASCENDING |
                                 ce::LVS_SHOWSELALWAYS | ce::LVS_REPORT;  // 0x804019
constexpr int kListX = 5, kListY = 46, kButtonX = 5, kButtonWidth = 58, kButtonHeight = 19;

const char16_t* Text(const char16_t* key, const char16_t* fallback) {
    return LanguageTable::instance().lookup(key, fallback);
}

// The file the user picks in the file dialog over `owner`; empty when cancelled.
std::u16string ChooseFile(ce::HWND owner, bool save) {
    std::u16string file(kPathRoom, u'\0');
    ce::DWORD size = kPathRoom;
    FileDialogRequest request;
    request.owner = owner;
    request.filters = kRegFileFilter;
    request.file = file.data();
    request.file_size = &size;
    if (!RunFileDialog(request, save, 0)) return {};
    file.resize(std::char_traits<char16_t>::length(file.c_str()));
    return file;
}

}  // namespace

std::u16string WithRegExtension(std::u16string_view path) {
    const std::size_t cut = path.find_last_of(u"\\/");
    const std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
    std::u16string out(path);
    if (name.size() <= kRegExtension.size() ||
        ce::compare_no_case(name.substr(name.size() - kRegExtension.size()), kRegExtension) != 0)
        out += kRegExtension;
    return out;
}

// ---- what both dialogs share

ExchangeDialog::ExchangeDialog(ce::HINSTANCE instance, const Texts& texts, int list_id, int button_id)
    : DialogBase(instance, Text(texts.title_key, texts.title), &Proc),
      texts_(texts),
      list_id_(list_id),
      button_id_(button_id),
      font_(MakeTahoma(400)) {}

void ExchangeDialog::CreateControls(ce::HWND dialog) {
    struct Control {
        const char16_t* class_name;
        const char16_t* text;
        ce::DWORD style;
        int x, y, width, height, id;
    };
    const Control controls[] = {
        {ce::WC_STATIC, Text(texts_.caption_key, texts_.caption), 0, 5, 30, 200, 15, 0},
        {ce::WC_LISTVIEW, u"", kListStyle, kListX, kListY, 230, 195, list_id_},
        {ce::WC_BUTTON, Text(texts_.button_key, texts_.button), 0, kButtonX, 246, kButtonWidth, kButtonHeight,
         button_id_},
    };
    for (const Control& c : controls) {
        // The list and the button are tab stops, so a device without a stylus reaches
        // them: the list has the focus as the dialog shows.
        const ce::DWORD focusable = c.class_name == ce::WC_STATIC ? 0 : ce::WS_TABSTOP;
        const ce::HWND control = ce::create_window_ex(0, c.class_name, c.text,
                                                      c.style | focusable | ce::WS_CHILD | ce::WS_VISIBLE, c.x, c.y,
                                                      c.width, c.height, dialog, ce::HMENU(c.id), 0, nullptr);
        ce::send_message(control, ce::WM_SETFONT, ce::WPARAM(font_), ce::TRUE);
    }
    ce::send_message(List(dialog), ce::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     ce::LVS_EX_CHECKBOXES | ce::LVS_EX_FULLROWSELECT);
}

ce::HWND ExchangeDialog::List(ce::HWND dialog) const { return ce::get_dlg_item(dialog, list_id_); }

void ExchangeDialog::Place(ce::HWND dialog, int list_width, int list_height, int button_y) {
    ce::move_window(List(dialog), kListX, kListY, list_width, list_height, ce::TRUE);
    ce::move_window(ce::get_dlg_item(dialog, button_id_), kButtonX, button_y, kButtonWidth, kButtonHeight, ce::TRUE);
}

// A narrow screen's dialog is 176x168 upright and 220x124 turned: the list is smaller
// there, so that the button stays on the screen.
void ExchangeDialog::LayoutPortrait(ce::HWND dialog) {
    if (NarrowScreen())
        Place(dialog, 166, 95, 146);
    else
        Place(dialog, 230, 195, 246);
    DialogBase::LayoutPortrait(dialog);
}

void ExchangeDialog::LayoutLandscape(ce::HWND dialog) {
    if (NarrowScreen())
        Place(dialog, 210, 49, 100);
    else
        Place(dialog, 310, 115, 166);
    DialogBase::LayoutLandscape(dialog);
}

bool ExchangeDialog::RowChecked(ce::HWND dialog, const std::u16string& name) const {
    ce::LVFINDINFO find;
    find.flags = ce::LVFI_STRING;
    find.psz = name.c_str();
    const auto row = ce::send_message(List(dialog), ce::LVM_FINDITEM, ce::WPARAM(-1), ce::LPARAM(&find));
    return row >= 0 && Checked(dialog, int(row));
}

bool ExchangeDialog::Checked(ce::HWND dialog, int row) const {
    const auto state = ce::UINT(
        ce::send_message(List(dialog), ce::LVM_GETITEMSTATE, ce::WPARAM(row), ce::LVIS_STATEIMAGEMASK));
    return state != ce::INDEXTOSTATEIMAGEMASK(1);
}

void ExchangeDialog::Pressed(ce::HWND dialog) {
    const int rows = int(ce::send_message(List(dialog), ce::LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        if (Checked(dialog, row)) return Run(dialog);
    // Nothing chosen: an export would write a file without configurations, an import
    // would close as if it had taken some.
    ce::message_box(dialog, Text(texts_.caption_key, texts_.caption), u"Warning", ce::MB_OK | ce::MB_ICONWARNING);
}

ce::BOOL ExchangeDialog::Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (const ce::BOOL done = Shared(dialog, message, wparam, lparam)) return done;
    auto* self = static_cast<ExchangeDialog*>(Of(dialog));
    if (!self) return ce::FALSE;
    switch (message) {
        case ce::WM_INITDIALOG:
            self->CreateControls(dialog);
            self->Start(dialog);
            return ce::TRUE;
        case ce::WM_COMMAND:
            if (ce::LOWORD(wparam) == self->button_id_ && ce::HIWORD(wparam) == ce::BN_CLICKED) self->Pressed(dialog);
            // Escape closes it as the title bar's OK does: a device without a stylus has
            // no other way back to the page.
            if (ce::LOWORD(wparam) == ce::IDCANCEL) ce::end_dialog(dialog, 0);
            return ce::FALSE;
        case ce::WM_HELP:
            ShowToolnestHelp(u"mapper");
            return ce::FALSE;
        default:
            self->Other(dialog, message);
            return ce::FALSE;
    }
}

// ---- export

ExportSettingsDlg::ExportSettingsDlg(ce::HINSTANCE instance, ButtonSettingsDb& db, AppCatalogue& configurations)
    : ExchangeDialog(instance,
                     {u"IDS_EXPORT_SETTINGS", u"Export Settings", u"IDS_MSG_7", u"Choose configurations to export",
                      u"IDS_EXPORT", u"Export"},
                     IDC_EXPORT_LIST, IDC_EXPORT_RUN),
      db_(db),
      configurations_(configurations) {}

void ExportSettingsDlg::Start(ce::HWND dialog) {
    // A program picked on the page but unchanged holds a bare copy of "<Default>", which
    // the save leaves out: it is no configuration to offer.
    db_.DropCurrentIfDefault();
    SetHasSettingsFilterContext(&configurations_, &db_);
    // Every configuration with settings, whichever way the screen is turned.
    editor_ = std::make_shared<ListViewCellEditor>(&HasAnySettingsFilter, List(dialog));
    configurations_.SetListener(editor_);
    Relayout(dialog);
}

void ExportSettingsDlg::Run(ce::HWND dialog) {
    const std::u16string chosen = ChooseFile(dialog, true);
    if (chosen.empty()) return;
    const std::u16string path = WithRegExtension(chosen);
    // The export replaces every configuration the file held: the user says whether that
    // file may go. No leaves it and this dialog as they are.
    if (ce::get_file_attributes(path) != ce::INVALID_FILE_ATTRIBUTES) {
        const std::u16string question = path + u" " +
                                        Text(u"IDS_MSG_REPLACE_FILE", u"already exists. Do you want to replace it?");
        if (ce::message_box(dialog, question, u"Warning", ce::MB_YESNO | ce::MB_ICONWARNING) != ce::IDYES) return;
    }
    // Root values of an existing file that the save does not write stay.
    const RegDocumentHandle document = ReadRegFile(path);
    db_.Save(document.get(),
             [&](const SettingsHandle& settings) { return RowChecked(dialog, settings->Identity().name); });
    if (!WriteRegFile(path, *document))
        ce::message_box(dialog, Text(u"IDS_MSG_EXPORT_FAILED", u"Settings were not exported."), u"Warning",
                        ce::MB_OK | ce::MB_ICONWARNING);
    ce::post_message(dialog, ce::WM_COMMAND, ce::IDOK, 0);
}

// ---- import

ImportSettingsDlg::ImportSettingsDlg(ce::HINSTANCE instance, ButtonSettingsDb& db)
    : ExchangeDialog(instance,
                     {u"IDS_IMPORT_SETTINGS", u"Import Settings", u"IDS_MSG_8", u"Choose configurations to import",
                      u"IDS_IMPORT", u"Import"},
                     IDC_IMPORT_LIST, IDC_IMPORT_RUN),
      db_(db) {}

void ImportSettingsDlg::Other(ce::HWND dialog, ce::UINT message) {
    if (message == kChooseFile) ListFile(dialog);
    if (message == ce::WM_DESTROY) document_.reset();
}

void ImportSettingsDlg::Start(ce::HWND dialog) {
    const ce::HWND list = List(dialog);
    ce::LVCOLUMN column;
    column.mask = ce::LVCF_FMT | ce::LVCF_WIDTH;
    column.cx = 214;
    ce::send_message(list, ce::LVM_INSERTCOLUMN, 0, ce::LPARAM(&column));
    // The file dialog opens over this one once it shows, so closing it hands the
    // foreground back here.
    ce::post_message(dialog, kChooseFile, 0, 0);
}

void ImportSettingsDlg::ListFile(ce::HWND dialog) {
    const ce::HWND list = List(dialog);
    const std::u16string path = ChooseFile(dialog, false);
    if (path.empty()) {
        ce::post_message(dialog, ce::WM_COMMAND, ce::IDOK, 0);
        return;
    }
    document_ = ReadRegFile(path);
    const std::vector<std::u16string> names = ButtonSettingsDb::ImportNames(*document_);
    if (names.empty()) {
        // An empty list alone would not tell why nothing can be chosen.
        ce::message_box(dialog, Text(u"IDS_MSG_IMPORT_EMPTY", u"The file holds no configurations to import."),
                        u"Warning", ce::MB_OK | ce::MB_ICONWARNING);
        ce::post_message(dialog, ce::WM_COMMAND, ce::IDOK, 0);
        return;
    }
    for (std::u16string name : names) {
        ce::LVITEM row;
        row.mask = ce::LVIF_TEXT;
        row.iItem = int(ce::send_message(list, ce::LVM_GETITEMCOUNT, 0, 0));
        row.pszText = name.data();
        ce::send_message(list, ce::LVM_INSERTITEM, 0, ce::LPARAM(&row));
    }
    Relayout(dialog);
}

void ImportSettingsDlg::Run(ce::HWND dialog) {
    const auto chosen = [&](const SettingsHandle& settings) { return RowChecked(dialog, settings->Identity().name); };
    const auto rewrite = [&](const SettingsHandle& settings) {
        const std::u16string question = std::u16string(Text(u"IDS_MSG_9_1", u"Settings for")) + u" " +
                                        settings->Identity().name + u" " +
                                        Text(u"IDS_MSG_9_2", u"already exist. Rewrite?");
        return ce::message_box(dialog, question, u"Warning", ce::MB_YESNO) == ce::IDYES;
    };
    db_.Import(document_.get(), chosen, rewrite);
    ce::post_message(dialog, ce::WM_COMMAND, ce::IDOK, 0);
}

}  // namespace padkit
