/*
 * Builds two dialog templates in code and stores them in the given resource table under the stylus
 * setup's RT_DIALOG ids. One is a small, borderless, centred popup holding only a Start button.
 * The other is a captioned modal dialog with a hint text above an edit for the action's name.
 */
#include "stylus_dialogs.h"

#include "ce/controls.h"
#include "ce/dialog.h"
#include "engine/stylus_setup.h"

using engine::kActionNameDialogId;
using engine::kActionNameEditId;
using engine::kActionNameHintId;
using engine::kStartButtonId;
using engine::kStartDialogId;

namespace padkit {
namespace {

// Sets both templates to the System font at 8 points. Both also set DS_SETFONT, the style under
// which a template's font is used.
ce::DialogTemplate SystemFont(ce::DialogTemplate t) {
    t.font_name = u"System";
    t.font_size = 8;
    return t;
}

ce::DialogTemplate StartDialog() {
    ce::DialogTemplate t;
    t.style = ce::WS_POPUP | ce::WS_VISIBLE | ce::WS_BORDER | ce::DS_SETFONT | ce::DS_CENTER;
    t.cx = 81;
    t.cy = 69;
    t.items.push_back(
        {u"BUTTON", u"Start", kStartButtonId, ce::WS_CHILD | ce::WS_VISIBLE | ce::BS_PUSHBUTTON, 0, 4, 5, 22, 10});
    return SystemFont(t);
}

ce::DialogTemplate ActionNameDialog() {
    ce::DialogTemplate t;
    t.style = ce::WS_POPUP | ce::WS_CAPTION | ce::WS_SYSMENU | ce::DS_MODALFRAME | ce::DS_SETFOREGROUND |
              ce::DS_SETFONT;
    t.cx = 135;
    t.cy = 106;
    t.title = u"Action Name";
    t.items.push_back({u"STATIC", u"Enter name for current action\n(one word recomended)", kActionNameHintId,
                       ce::WS_CHILD | ce::WS_VISIBLE | ce::WS_GROUP, 0, 2, 20, 131, 18});
    // The edit is the template's only tab stop.
    t.items.push_back({u"EDIT", u"", kActionNameEditId,
                       ce::WS_CHILD | ce::WS_VISIBLE | ce::WS_BORDER | ce::WS_TABSTOP | ce::ES_AUTOHSCROLL, 0, 2, 40,
                       131, 14});
    return SystemFont(t);
}

}  // namespace

void AddStylusDialogs(ce::ResourceTable& resources) {
    resources[{ce::RT_DIALOG, kStartDialogId}] = StartDialog();
    resources[{ce::RT_DIALOG, kActionNameDialogId}] = ActionNameDialog();
}

}  // namespace padkit
