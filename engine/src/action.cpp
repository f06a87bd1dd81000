/*
 * Default behaviour of an action: its name looked up by kind, only its kind saved as "action
 * type", and a topmost not-released notice as execution.
 */
#include "engine/action.h"

#include "ce/dialog.h"
#include "ce/window.h"
#include "engine/action_name_table.h"
#include "engine/settings_node.h"
#include "utility/language_table.h"

namespace engine {

std::u16string Action::DisplayName() const { return ActionNameTable::Get().NameOf(kind_); }

bool Action::SaveValues(SettingsNode* node) const {
    if (!node) return false;
    node->SetDword(u"action type", kind_);
    // True even when SetDword fails; only a null node reports false.
    return true;
}

void Action::Execute() {
    const LanguageTable& language = LanguageTable::instance();
    ce::message_box(ce::get_foreground_window(), language.lookup(u"IDS_MSG_3", u"This feature isn't released"),
                    language.lookup(u"IDS_APP_NAME", u"Keyloom"), ce::MB_OK | ce::MB_SETFOREGROUND | ce::MB_TOPMOST);
}

}  // namespace engine
