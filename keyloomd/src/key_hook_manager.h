// KeyHookManager: the resident program's engine, one per process. It owns the
// button-settings database, redirects the platform's per-button commands to the
// resident program (and, on version 5, the Today soft keys), and dispatches each
// press: tap or hold, the application in front, the orientation, the assigned action.
// What the actions do is theirs; the window and its messages are the resident
// dialog's.
#pragma once

#include <functional>

#include "ce/types.h"
#include "engine/action.h"
#include "engine/button_settings_db.h"

namespace keyloomd {

class KeyHookManager {
public:
    // How a chosen action is run: by default its Execute step. Hosts of the engine
    // (tests, tools) may watch or replace it.
    using ActionRunner = std::function<void(engine::Action&)>;

    // The calling process's manager, created on first use.
    static KeyHookManager& Get();
    // Destroys it with its database; the next Get makes a new one.
    static void Destroy();

    // Runs the action assigned to this press of `code`. The modifier and virtual-key
    // words come with WM_HOTKEY and are not used.
    void Dispatch(ce::DWORD code, ce::WORD modifiers = 0, ce::WORD vk = 0);

    // Points every platform button's command at the resident program; on version 5
    // also the Today soft keys. The window is not used.
    void Install(ce::HWND window);
    // Puts the platform's own commands back.
    void Remove(ce::HWND window);
    // Empties the database and loads it again from the registry.
    void Reload();
    // Writes the Today soft-key labels from the "<Today>" actions (version 5 only).
    void UpdateTodayLabels();

    const engine::ButtonSettingsDb& Db() const { return db_; }
    void SetActionRunner(ActionRunner runner) { runner_ = std::move(runner); }

private:
    engine::ButtonSettingsDb db_;
    ActionRunner runner_;
};

}  // namespace keyloomd
