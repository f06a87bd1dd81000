#include "key_hook_manager.h"

#include <memory>

#include "ce/input.h"
#include "ce/process_local.h"
#include "engine/registry_node.h"
#include "foreground_app.h"
#include "keyloomd/keyloomd.h"
#include "press_kind.h"

using engine::ActionHandle;
using engine::RegistryNode;
using engine::SettingsHandle;

namespace keyloomd {
namespace {

constexpr ce::ProcessLocal<std::unique_ptr<KeyHookManager>> process_manager;

// A press of a Today soft key comes from the starter this program put behind that key.
// Tapping a soft key while the Today screen is in front runs such a starter again, so
// it would press on for ever: such an action does nothing there.
bool TapsTodaySoftKeyAgain(ce::DWORD code, const engine::Action& action) {
    const bool soft_key_press = code == ce::VK_TSOFT1 || code == ce::VK_TSOFT2;
    const bool soft_key_tap = action.Kind() == engine::kKindSoftKeyLeft || action.Kind() == engine::kKindSoftKeyRight;
    return soft_key_press && soft_key_tap && DesktopInFront();
}

}  // namespace

KeyHookManager& KeyHookManager::Get() {
    std::unique_ptr<KeyHookManager>& manager = process_manager.get();
    if (!manager) manager = std::make_unique<KeyHookManager>();
    return *manager;
}

void KeyHookManager::Destroy() {
    if (process_manager.exists()) process_manager.get().reset();
}

void KeyHookManager::Reload() {
    db_.Clear();
    RegistryNode root(kSettingsKey);
    db_.Load(&root);
}

void KeyHookManager::Dispatch(ce::DWORD code, ce::WORD, ce::WORD) {
    ce::DWORD kind = db_.GetEventType(code);
    if (kind == 0) kind = MeasurePress(code);
    const SettingsHandle settings = SettingsInFront(db_);
    const ActionHandle action = settings ? settings->Lookup(code, kind) : ActionHandle();
    if (!action || TapsTodaySoftKeyAgain(code, *action)) return;
    if (runner_)
        runner_(*action);
    else
        action->Execute();
}

}  // namespace keyloomd
