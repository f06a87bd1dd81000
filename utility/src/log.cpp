#include "utility/log.h"

#include <memory>
#include <optional>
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
    CriticalSection lock;
    bool on = false;
    // The registry's change count when the switch was last read.
    std::optional<std::uint64_t> read_at;
    std::unique_ptr<liba::WideStream> current = std::make_unique<liba::TextOStreamEmpty>();
    // Streams replaced while other threads may still hold them: kept until the end.
    std::vector<std::unique_ptr<liba::WideStream>> retired;
};
constexpr ce::ProcessLocal<LogState> kLogState;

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
    {
        Lock lock(state.lock);
        if (state.read_at == changes) return *state.current;
    }
    ce::DWORD value = 0;
    read_registry_dword(u"HKEY_CURRENT_USER\\Software\\KORU", u"Log", value);
    const bool on = value != 0;
    Lock lock(state.lock);
    state.read_at = changes;
    if (on != state.on) {
        if (auto* log = dynamic_cast<Log*>(state.current.get())) log->retire();
        state.retired.push_back(std::move(state.current));
        if (on)
            state.current = std::make_unique<Log>(u"%app_full_name%.txt");
        else
            state.current = std::make_unique<liba::TextOStreamEmpty>();
        state.on = on;
    }
    return *state.current;
}

void fatal_error(std::u16string_view where, std::u16string_view message) {
    Log::instance() << u"Gluck: " << message << u" @ " << where << u"\n";
    Log::instance().flush();
    ce::message_box(ce::get_foreground_window(), message, where, ce::MB_OK);
    ce::exit_process(1);
}

}  // namespace os
