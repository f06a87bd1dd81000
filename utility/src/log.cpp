#include "utility/log.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "utility/registry_path.h"

namespace os {
namespace {

struct LogState {
    CriticalSection lock;  // over replacing the stream
    bool on = false;
    // Every stream made, the current one last: one handed out stays valid until the end.
    std::vector<std::unique_ptr<liba::WideStream>> streams;
    std::atomic<liba::WideStream*> current = nullptr;
    // The registry's change count when the switch was last read; set after `current`.
    std::atomic<std::uint64_t> read_at = kNeverRead;

    static constexpr std::uint64_t kNeverRead = UINT64_MAX;
    LogState() { current = streams.emplace_back(std::make_unique<liba::TextOStreamEmpty>()).get(); }
};
constexpr ce::ProcessLocal<LogState> kLogState;
// Set while a fatal error's box is up. The box's closing gives the window in front the
// focus back, and what that window does then may meet the same fault: that ends the
// program at once, which otherwise would show the box again after every answer.
constexpr ce::ProcessLocal<std::atomic<bool>> kFatalShown;

}  // namespace

Log::Log(std::u16string_view path) : TextOStreamFile(path) {}

void Log::write(const char16_t* begin, const char16_t* end) {
    Lock lock(section_);
    TextOStreamFile::write(begin, end);
}

void Log::flush() {
    Lock lock(section_);
    TextOStreamFile::flush();
}

void Log::retire() {
    Lock lock(section_);
    close();
}

liba::WideStream& Log::instance() {
    LogState& state = kLogState.get();
    // The switch as it is now: read again only when the registry has changed since.
    const std::uint64_t changes = ce::reg_change_count();
    if (state.read_at.load(std::memory_order_acquire) == changes) return *state.current.load();
    ce::DWORD value = 0;
    read_registry_dword(u"HKEY_CURRENT_USER\\Software\\KORU", u"Log", value);
    const bool on = value != 0;
    Lock lock(state.lock);
    if (on != state.on) {
        if (auto* log = dynamic_cast<Log*>(state.current.load())) log->retire();
        if (on)
            state.streams.push_back(std::make_unique<Log>(u"%app_full_name%.txt"));
        else
            state.streams.push_back(std::make_unique<liba::TextOStreamEmpty>());
        state.current = state.streams.back().get();
        state.on = on;
    }
    state.read_at.store(changes, std::memory_order_release);
    return *state.current.load();
}

void fatal_error(std::u16string_view where, std::u16string_view message) {
    if (kFatalShown.get().exchange(true)) ce::exit_process(1);
    Log::instance() << u"Gluck: " << message << u" @ " << where << u"\n";
    Log::instance().flush();
    ce::message_box(ce::get_foreground_window(), message, where, ce::MB_OK);
    ce::exit_process(1);
}

}  // namespace os
