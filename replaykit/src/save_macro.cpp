// Saving a recording: the naming dialog, the hidden macro file beside the program, the
// shortcut that plays it, and the name reported to whoever started the recording.
#include <algorithm>
#include <vector>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/menu.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "macro_session.h"
#include "replaykit_texts.h"
#include "utility/os_file.h"
#include "utility/suite_utils.h"

namespace {

constexpr int kNameEditId = 1000;
constexpr int kCancelId = 1001;
constexpr int kPromptId = 1002;
constexpr ce::DWORD kNameEditStyle = 0x50810080;  // child, visible, border, tab stop, auto scroll
// The edit's text is read as the platform's path buffer holds it.
constexpr int kNameBufferChars = 260;

// The controls' places: the prompt at the margin from the top, the name box under it,
// Cancel under the box's right end; a row is 20 pixels high and the fields 200 wide.
constexpr int kMargin = 20;
constexpr int kNarrowMargin = 8;
constexpr int kRowHeight = 20;
constexpr int kFieldWidth = 200;
constexpr int kCancelWidth = 60;
constexpr int kCancelGap = 10;

void AddChild(ce::HWND dialog, const char16_t* class_name, const char16_t* text, ce::DWORD style, int id) {
    ce::create_window_ex(0, class_name, text, style, 0, 0, 0, 0, dialog, ce::HMENU(id), 0, nullptr);
}

// A screen too narrow for the fields (a Smartphone's) narrows them to its width, with a
// smaller margin; the prompt, one row at the full width, then wraps onto a second row,
// so nothing is cut off.
void LayOut(ce::HWND dialog) {
    ce::RECT client;
    ce::get_client_rect(dialog, &client);
    const int room = int(client.right - client.left);
    const int margin = room >= kFieldWidth + 2 * kMargin ? kMargin : kNarrowMargin;
    const int width = std::clamp(room - 2 * margin, kCancelWidth, kFieldWidth);
    const int prompt_height = width < kFieldWidth ? 2 * kRowHeight : kRowHeight;
    const int box_top = kMargin + prompt_height;
    ce::move_window(ce::get_dlg_item(dialog, kPromptId), margin, kMargin, width, prompt_height, ce::TRUE);
    ce::move_window(ce::get_dlg_item(dialog, kNameEditId), margin, box_top, width, kRowHeight, ce::TRUE);
    ce::move_window(ce::get_dlg_item(dialog, kCancelId), margin + width - kCancelWidth,
                    box_top + kRowHeight + kCancelGap, kCancelWidth, kRowHeight, ce::TRUE);
}

// The shortcut that plays a macro is 8-bit text: a name must survive the device's
// code page, or the macro would be written and its shortcut refused.
bool FitsShortcut(std::u16string_view name) { return ce::from_cp1252(ce::to_cp1252(name)) == name; }

// The name the user gave, once it names a file of the recorder's folder that may be
// written, with a shortcut: an existing macro is replaced only after the user agreed.
bool AcceptName(ce::HWND dialog, std::u16string& name) {
    char16_t text[kNameBufferChars + 1] = {};
    ce::get_dlg_item_text(dialog, kNameEditId, text, kNameBufferChars + 1);
    const std::u16string path = MacroFilePath(text, u"rkm");
    if (path.empty() || !FitsShortcut(text)) return false;
    if (ce::get_file_attributes(path) != ce::INVALID_FILE_ATTRIBUTES &&
        ce::message_box(ce::get_foreground_window(), kOverwriteQuestion, kCaption, ce::MB_YESNO) != ce::IDYES)
        return false;
    name = text;
    return true;
}

ce::BOOL NamingDialogProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    switch (message) {
        case ce::WM_INITDIALOG: {
            ce::set_window_long(dialog, ce::GWL_USERDATA, lparam);
            InitFullScreenDialog(dialog);
            CreateEmptyMenuBar(dialog);
            ce::set_window_text(dialog, kCaption);
            AddChild(dialog, u"STATIC", kNamePrompt, ce::WS_CHILD | ce::WS_VISIBLE, kPromptId);
            AddChild(dialog, u"BUTTON", u"Cancel", ce::WS_CHILD | ce::WS_VISIBLE | ce::WS_TABSTOP, kCancelId);
            AddChild(dialog, u"EDIT", kDefaultName, kNameEditStyle, kNameEditId);
            LayOut(dialog);
            ce::set_foreground_window(dialog);
            // The keyboard starts in the name box, its name selected: Enter keeps the name
            // shown, typing replaces it. Left to the first tab stop, it would start on
            // Cancel, where Enter throws the recording away.
            ce::set_focus(ce::get_dlg_item(dialog, kNameEditId));
            return ce::FALSE;
        }
        case ce::WM_SETTINGCHANGE:
            // A turned screen has another work area: the dialog fills it again.
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) {
                ce::SHINITDLGINFO fit{ce::SHIDIM_FLAGS, dialog, ce::SHIDIF_SIZEDLG};
                ce::sh_init_dialog(&fit);
            }
            return ce::FALSE;
        case ce::WM_SIZE:
            LayOut(dialog);
            return ce::FALSE;
        case ce::WM_COMMAND: {
            auto& name = *reinterpret_cast<std::u16string*>(ce::get_window_long(dialog, ce::GWL_USERDATA));
            const int id = ce::LOWORD(wparam);
            if (id == ce::IDOK) {
                if (AcceptName(dialog, name)) ce::end_dialog(dialog, 1);
            } else if (id == kCancelId) {
                name.clear();
                ce::end_dialog(dialog, 0);
            } else if (id == kNameEditId && ce::HIWORD(wparam) == ce::EN_SETFOCUS) {
                // Posted: a tap that gives the box the focus places its caret after this
                // notification, and the whole name must stay selected for typing over.
                ce::post_message(ce::get_dlg_item(dialog, kNameEditId), ce::EM_SETSEL, 0, ce::LPARAM(-1));
                ce::sh_sip_preference(dialog, ce::SIP_UP);
            } else if (id == kNameEditId && ce::HIWORD(wparam) == ce::EN_KILLFOCUS) {
                ce::sh_sip_preference(dialog, ce::SIP_DOWN);
            }
            return ce::TRUE;
        }
    }
    return ce::FALSE;
}

// 1 with a name, 0 after Cancel, -1 when the dialog could not be shown.
ce::INT_PTR RunNamingDialog(std::u16string& name) {
    ce::DialogTemplate naming;
    naming.style = ce::WS_VISIBLE | ce::WS_BORDER;
    return ce::dialog_box_indirect_param(0, &naming, 0, NamingDialogProc, reinterpret_cast<ce::LPARAM>(&name));
}

// The shortcut opens the program on the name, which plays the macro. One left by an
// earlier macro of the name is replaced.
bool WriteShortcut(std::u16string_view name) {
    const std::u16string path = MacroFilePath(name, u"lnk");
    if (path.empty()) return false;
    const std::u16string target = u"\"" + ce::get_module_file_name(0) + u"\" \"" + std::u16string(name) + u"\"";
    if (ce::get_file_attributes(path) != ce::INVALID_FILE_ATTRIBUTES) ce::delete_file(path);
    return ce::sh_create_shortcut(path, target);
}

}  // namespace

bool SaveMacro(MacroSession& session) {
    std::u16string name;
    const ce::INT_PTR result = RunNamingDialog(name);
    if (result == 0) return session.Report(u""), true;
    if (result != 1) return false;
    const auto bytes = WriteMacroFile(session.Recording());
    if (!bytes ||
        !os::replace_file(MacroFilePath(name, u"rkm"), bytes->data(), bytes->size(), ce::FILE_ATTRIBUTE_HIDDEN))
        return false;
    return WriteShortcut(name) && session.Report(name);
}
