#include "key_hook_manager.h"

#include <memory>

#include "ce/input.h"
#include "ce/process_local.h"
#include "ce/system.h"
#include "ce/window.h"
#include "engine/named_actions.h"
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

// The Today screen's soft-key bar runs along its bottom, as tall as a caption.
bool OnTodaySoftKeyBar(const engine::TapRecord& point) {
    const ce::HWND desktop = ce::find_window(kDesktopClass, kDesktopTitle);
    ce::RECT screen;
    if (point.y == engine::TapRecord::kUnset || !desktop || !ce::get_window_rect(desktop, &screen)) return false;
    return point.y >= screen.bottom - ce::get_system_metrics(ce::SM_CYCAPTION);
}

bool TapsSoftKeyBar(const engine::Action& action) {
    if (action.Kind() == engine::kKindSoftKeyLeft || action.Kind() == engine::kKindSoftKeyRight) return true;
    const auto* stylus = dynamic_cast<const engine::StylusAction*>(&action);
    return stylus && OnTodaySoftKeyBar(stylus->Record());
}

// A press of a Today soft key comes from the starter this program put behind that key.
// Tapping the soft-key bar (a soft key's own tap, or a stylus tap on the bar) while the
// Today screen is in front runs such a starter again, so it would press on for ever:
// such an action does nothing there.
bool TapsTodaySoftKeyAgain(ce::DWORD code, const engine::Action& action) {
    const bool soft_key_press = code == ce::VK_TSOFT1 || code == ce::VK_TSOFT2;
    return soft_key_press && DesktopInFront() && TapsSoftKeyBar(action);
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
