// ActionFactory: makes the action of a kind, fresh or from stored values. The
// factory has no state, so its operations are plain functions of the class.
#pragma once

#include "engine/action.h"

namespace engine {

class SettingsNode;

class ActionFactory {
public:
    // The action of the identity's kind; a launch action takes the identity's
    // name, link, module and key. Empty for a kind outside 0-22.
    static ActionHandle Create(const AppIdentity& identity);
    // The action stored in `node`: the kind from "action type" (kind 0 when
    // missing), then its own values. Empty for a null node, an unknown kind or
    // values that do not load.
    static ActionHandle Load(SettingsNode* node);
};

// An identity of the given kind named by the kind's entry of the name table.
AppIdentity MakeSpecialIdentity(ce::DWORD kind);

}  // namespace engine
