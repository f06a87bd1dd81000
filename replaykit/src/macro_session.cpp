#include "macro_session.h"

#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/window.h"

using engine::kExchangeBufferName;
using engine::kExchangeBufferSize;

namespace {

// Samples closer together than this are one gesture: no pause between them.
constexpr ce::DWORD kPauseThresholdMs = 20;
constexpr std::size_t kMaxPathChars = 259;
constexpr std::size_t kMaxNameChars = 258;

}  // namespace

MacroSession::MacroSession() : buffer_(kExchangeBufferName, kExchangeBufferSize) {}

void MacroSession::Clear() {
    recording_ = MacroRecording{};
    previous_tick_.reset();
}

void MacroSession::CaptureTarget() {
    recording_.target.clear();
    const ce::HWND front = ce::get_foreground_window();
    if (!front) return;
    if (front == ce::find_window(u"DesktopExplorerWindow", u"Desktop")) {
        recording_.target = u"Today";
        return;
    }
    ce::DWORD pid = 0;
    ce::get_window_thread_process_id(front, &pid);
    const ce::HANDLE process = pid ? ce::open_process(0, ce::FALSE, pid) : 0;
    if (!process) return;
    recording_.target = ce::get_module_file_name(ce::HMODULE(process));
    if (recording_.target.size() > kMaxTargetChars) recording_.target.clear();
    ce::close_handle(process);
}

void MacroSession::PlaceStopSquare() {
    stop_square_ = Corner{(ce::get_system_metrics(ce::SM_CXSCREEN) - kStopSquareSide) / 2,
                          (ce::get_system_metrics(ce::SM_CYSCREEN) - kStopSquareSide) / 2};
}

void MacroSession::OnTouch(int x, int y, ce::DWORD flags) {
    const ce::POINT square = StopSquare();
    if (x >= square.x && x <= square.x + kStopSquareSide && y >= square.y && y <= square.y + kStopSquareSide) return;
    const ce::DWORD now = ce::get_tick_count();
    if (previous_tick_ && now - *previous_tick_ > kPauseThresholdMs)
        recording_.events.push_back(DelayEvent{now - *previous_tick_});
    previous_tick_ = now;
    recording_.events.push_back(TapEvent{x, y, flags});
}

bool MacroSession::Report(std::u16string_view name) { return buffer_.Write(name); }

bool IsMacroName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxNameChars) return false;
    for (char16_t c : name)
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) return false;
    return true;
}

std::u16string MacroFilePath(std::u16string_view name, std::u16string_view extension) {
    if (!IsMacroName(name)) return {};
    std::u16string path = ce::get_module_file_name(0);
    const std::size_t slash = path.rfind(u'\\');
    path.resize(slash == std::u16string::npos ? 0 : slash);
    path += u"\\";
    path += name;
    path += u".";
    path += extension;
    return path.size() <= kMaxPathChars ? path : std::u16string();
}
