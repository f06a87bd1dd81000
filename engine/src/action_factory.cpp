/*
 * Turns an action kind into a new action object: Create maps each known kind to its class, and
 * Load reads the kind from a settings node, builds that action and lets it read its own values.
 * MakeSpecialIdentity builds the identity for a kind that needs no application, named from the
 * action-name table.
 */
#include "engine/action_factory.h"

#include "builtin_actions.h"
#include "engine/action_name_table.h"
#include "engine/named_actions.h"
#include "engine/settings_node.h"
#include "launch_app_action.h"

namespace engine {

ActionHandle ActionFactory::Create(const AppIdentity& identity) {
    // Only the launch action receives the identity; every other kind takes nothing from it but the
    // kind.
    switch (identity.kind) {
        case kKindNone:
            return std::make_shared<NoneAction>();
        case kKindLaunchApp:
            return std::make_shared<LaunchAppAction>(identity);
        case kKindThrough:
            return std::make_shared<ThroughAction>();
        case kKindInputPanel:
            return std::make_shared<InputPanelAction>();
        case kKindStartMenu:
            return std::make_shared<StartMenuAction>();
        case kKindToday:
            return std::make_shared<TodayAction>();
        case kKindScrollDown:
            return std::make_shared<ScrollDownAction>();
        case kKindScrollUp:
            return std::make_shared<ScrollUpAction>();
        case kKindScrollLeft:
            return std::make_shared<ScrollLeftAction>();
        case kKindScrollRight:
            return std::make_shared<ScrollRightAction>();
        case kKindDisplayOnOff:
            return std::make_shared<DisplayOnOffAction>();
        case kKindMemorySetting:
            return std::make_shared<MemorySettingAction>();
        case kKindPowerSetting:
            return std::make_shared<PowerSettingAction>();
        case kKindBacklightSetting:
            return std::make_shared<BacklightSettingAction>();
        case kKindStylusTap:
            return std::make_shared<StylusTapAction>();
        case kKindMacro:
            return std::make_shared<MacroAction>();
        case kKindEnter:
            return std::make_shared<EnterAction>();
        case kKindContextMenu:
            return std::make_shared<ContextMenuAction>();
        case kKindOkClose:
            return std::make_shared<OkCloseAction>();
        case kKindRotateScreen:
            return std::make_shared<RotateScreenAction>();
        case kKindStylusTapHold:
            return std::make_shared<StylusTapHoldAction>();
        case kKindSoftKeyLeft:
            return std::make_shared<SoftKeyLeftAction>();
        case kKindSoftKeyRight:
            return std::make_shared<SoftKeyRightAction>();
        // An unknown kind gives an empty handle, which Load passes on as a failed load.
        default:
            return {};
    }
}

ActionHandle ActionFactory::Load(SettingsNode* node) {
    if (!node) return {};
    AppIdentity identity;
    // A node without "action type" reads as kKindNone, so it loads as the none action rather than
    // failing.
    identity.kind = node->ReadDword(u"action type", kKindNone);
    ActionHandle action = Create(identity);
    // A known kind whose LoadValues reports false also yields an empty handle rather than a partly
    // loaded action.
    if (!action || !action->LoadValues(node)) return {};
    return action;
}

AppIdentity MakeSpecialIdentity(ce::DWORD kind) {
    AppIdentity identity;
    identity.kind = kind;
    // The name is the kind's own table name, so such an identity shows as the action itself.
    identity.name = ActionNameTable::Get().NameOf(kind);
    return identity;
}

}  // namespace engine
