// Registration tables, the notification window and the sender.
#include "notification.h"

#include <array>
#include <optional>
#include <utility>

#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/text.h"

namespace padkit {
namespace {

// One slot per module and event pair. A zero event handle or window means that target is not used.
// The procedure is stored but never called in this file.
struct CallbackSlot {
    ce::HANDLE event = 0;
    ce::HWND window = 0;
    ce::UINT message = 0;
    ce::WPARAM wparam = 0;
    ce::LPARAM lparam = 0;
    ce::Proc procedure = nullptr;
};

// Registrations may come from any thread of the process while the window's thread
// reads them, hence the lock.
struct CallbackTable {
    ce::CriticalSection lock;
    // Laid out module by module: the pair (m, e) sits at m * kEventCount + e.
    std::array<CallbackSlot, kModuleCount * kEventCount> slots{};
    ce::HWND window = 0;
    ce::HINSTANCE instance = 0;
};

// One table per process, shared by all its threads.
constexpr ce::ProcessLocal<CallbackTable> callback_table;

// Pairs outside the table give no index. Example: module 2, event 1 gives 2 * kEventCount + 1.
std::optional<std::size_t> slot_index(ModuleNumber module, NotifyEvent event) {
    if (module >= kModuleCount || event >= kEventCount) return std::nullopt;
    return module * kEventCount + event;
}

// Runs `change` on the pair's slot under the table's lock; pairs outside the table are
// ignored.
template <class F>
void update_slot(ModuleNumber module, NotifyEvent event, F change) {
    const auto index = slot_index(module, event);
    if (!index) return;
    CallbackTable& table = callback_table.get();
    table.lock.enter();
    change(table.slots[*index]);
    table.lock.leave();
}

// The module comes in wparam and the event in lparam. Any other message is answered with 0 and no
// default handling.
ce::LRESULT NotificationWindowProc(ce::HWND, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (message != WM_MODULE_NOTIFY) return 0;
    // Anyone can post this message, so the numbers are checked before use.
    if (wparam > 0xFFFFFFFFu || ce::WPARAM(lparam) > 0xFFFFFFFFu) return 0;
    const auto index = slot_index(ModuleNumber(wparam), NotifyEvent(lparam));
    if (!index) return 0;
    CallbackTable& table = callback_table.get();
    table.lock.enter();
    // The slot is copied and the lock released before signalling, so the event and the post never
    // run under the lock. A registration that changes meanwhile affects only later notifications.
    const CallbackSlot slot = table.slots[*index];
    table.lock.leave();
    if (slot.event) ce::set_event(slot.event);
    if (slot.window) ce::post_message(slot.window, slot.message, slot.wparam, slot.lparam);
    return 0;
}

// Posts to each top-level window whose class name matches kNotificationClass in any letter case.
// It returns TRUE to keep enumerating. The pair it reads lives on NotifyOtherModule's stack, which
// holds because the enumeration finishes before that call returns.
ce::BOOL ModuleNotifyEnumProc(ce::HWND window, ce::LPARAM pair_address) {
    const auto& pair = *reinterpret_cast<const std::pair<ModuleNumber, NotifyEvent>*>(pair_address);
    char16_t class_name[256];
    // The name is cut at 256 characters.
    const int length = ce::get_class_name(window, class_name, 256);
    if (length > 0 && ce::equal_no_case({class_name, std::size_t(length)}, kNotificationClass))
        ce::post_message(window, WM_MODULE_NOTIFY, pair.first, pair.second);
    return ce::TRUE;
}

}  // namespace

void SetCallbackEvent(ModuleNumber module, NotifyEvent event, ce::HANDLE event_handle) {
    update_slot(module, event, [&](CallbackSlot& slot) { slot.event = event_handle; });
}

void SetCallbackMessage(ModuleNumber module, NotifyEvent event, ce::HWND window, ce::UINT message, ce::WPARAM wparam,
                        ce::LPARAM lparam) {
    update_slot(module, event, [&](CallbackSlot& slot) {
        slot.window = window;
        slot.message = message;
        slot.wparam = wparam;
        slot.lparam = lparam;
    });
}

void SetCallbackProc(ModuleNumber module, NotifyEvent event, ce::Proc procedure) {
    update_slot(module, event, [&](CallbackSlot& slot) { slot.procedure = procedure; });
}

ce::BOOL NotifyOtherModule(ModuleNumber module, NotifyEvent event) {
    // Checked first, so an out-of-range pair is never posted.
    if (!slot_index(module, event)) return ce::FALSE;
    const std::pair<ModuleNumber, NotifyEvent> pair{module, event};
    return ce::enum_windows(&ModuleNotifyEnumProc, reinterpret_cast<ce::LPARAM>(&pair));
}

void CreateNotificationWindow(ce::HINSTANCE instance) {
    CallbackTable& table = callback_table.get();
    const std::u16string class_name(kNotificationClass);
    ce::WNDCLASS wc;
    wc.lpfnWndProc = &NotificationWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = class_name.c_str();
    // A class left from an earlier load of the DLL in this process serves as well.
    ce::register_class(&wc);
    table.instance = instance;
    // Disabled, zero-sized, with no parent and no menu, so it only receives posted messages. Its
    // thread is the one that calls this function.
    table.window = ce::create_window_ex(0, class_name, u"", ce::WS_DISABLED, 0, 0, 0, 0, 0, 0, instance, nullptr);
}

void DestroyNotificationWindow() {
    CallbackTable& table = callback_table.get();
    if (table.window) ce::destroy_window(table.window);
    table.window = 0;
    // The class is unregistered after its window is gone. The slots are then cleared under the
    // lock, because other threads may still be registering.
    ce::unregister_class(std::u16string(kNotificationClass).c_str(), table.instance);
    table.lock.enter();
    table.slots = {};
    table.lock.leave();
}

// Uses exists() so that asking does not create the table, and returns 0 before one exists.
ce::HWND NotificationWindow() { return callback_table.exists() ? callback_table.get().window : 0; }

}  // namespace padkit
