// Typed access to the DLL's exports, and the helper program that notifies on behalf
// of the host.
#include "padkit/padkit_client.h"

#include <charconv>
#include <string>

#include "ce/kernel.h"
#include "ce/text.h"

namespace padkit {
namespace {

// The helper is installed at this path and started from it.
constexpr std::u16string_view kHelperPath = u"\\Windows\\padkitnotify.exe";

// A null module gives a null pointer without any lookup. Each Client method checks its pointer, so
// a missing export becomes a no-op, or FALSE for NotifyOtherModule.
template <class F>
F find_export(ce::HMODULE module, std::string_view name) {
    return module ? reinterpret_cast<F>(ce::get_proc_address(module, name)) : nullptr;
}

// The helper's command line: "<module> <event>", decimal. Its exit code is 0 when the
// notification went out, 1 when it did not, as programs report.
int notify_helper_main(std::u16string_view command_line) {
    // Converted to UTF-8 because from_chars reads char. Example: "3 1" gives module 3 and event 1.
    // A missing or non-numeric field exits with 1, and text after the second number is ignored.
    const std::string text = ce::to_utf8(command_line);
    const char* const end = text.data() + text.size();
    int numbers[2] = {};
    const char* at = text.data();
    for (int& number : numbers) {
        while (at < end && *at == ' ') ++at;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc()) return 1;
        at = next;
    }
    // The Client loads the DLL for this one call and frees it when destroyed.
    const Client client;
    return client.NotifyOtherModule(ModuleNumber(numbers[0]), NotifyEvent(numbers[1])) ? 0 : 1;
}

// Installs the helper program once per device: the area is made on first use.
struct NotifyHelperInstalled : ce::DeviceArea {
    explicit NotifyHelperInstalled(ce::Device& device) {
        ce::ProgramImage helper;
        helper.entry = [](ce::Instance, std::u16string_view command_line, int) {
            return notify_helper_main(command_line);
        };
        device.install_program(kHelperPath, std::move(helper));
    }
};

}  // namespace

// When loading fails, module_ is null and every export pointer is null too.
Client::Client()
    : module_(ce::load_library(kPadkitPath)),
      set_event_(find_export<SetCallbackEventProc>(module_, "SetCallbackEvent")),
      set_message_(find_export<SetCallbackMessageProc>(module_, "SetCallbackMessage")),
      set_proc_(find_export<SetCallbackProcProc>(module_, "SetCallbackProc")),
      notify_(find_export<NotifyOtherModuleProc>(module_, "NotifyOtherModule")) {}

// Frees the library only when loading succeeded.
Client::~Client() {
    if (module_) ce::free_library(module_);
}

void Client::SetCallbackEvent(ModuleNumber module, NotifyEvent event, ce::HANDLE event_handle) const {
    if (set_event_) set_event_(module, event, event_handle);
}

void Client::SetCallbackMessage(ModuleNumber module, NotifyEvent event, ce::HWND window, ce::UINT message,
                                ce::WPARAM wparam, ce::LPARAM lparam) const {
    if (set_message_) set_message_(module, event, window, message, wparam, lparam);
}

void Client::SetCallbackProc(ModuleNumber module, NotifyEvent event, ce::Proc procedure) const {
    if (set_proc_) set_proc_(module, event, procedure);
}

ce::BOOL Client::NotifyOtherModule(ModuleNumber module, NotifyEvent event) const {
    return notify_ ? notify_(module, event) : ce::FALSE;
}

// Installs the helper if needed, starts it with "<module> <event>" (module 2 and event 5 give "2
// 5"), and waits for it. The result is true only when it started and exited with 0.
bool notify_from_helper_process(ce::Device& device, int module, int event) {
    device.area<NotifyHelperInstalled>();
    const std::u16string command_line = ce::from_utf8(std::to_string(module) + " " + std::to_string(event));
    const ce::DWORD pid = device.start(kHelperPath, command_line);
    return pid != 0 && device.wait_process(pid) == 0;
}

}  // namespace padkit
