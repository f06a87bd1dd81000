// The macro file's bytes (".rkm", little-endian, no header): the byte length L of the
// target path, the path in UTF-16 followed by L zero bytes, the event count N, then N
// events (type 0: a pause in ms; type 1: x, y and flags). Reading and writing the file
// itself, and what the events do, are the recorder's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

inline constexpr std::uint32_t kDelayEventType = 0;
inline constexpr std::uint32_t kTapEventType = 1;

// The longest target path a macro file carries: the platform's path buffer less its
// terminator.
inline constexpr std::size_t kMaxTargetChars = 259;

struct DelayEvent {
    std::uint32_t pause_ms = 0;
    bool operator==(const DelayEvent&) const = default;
};

// Flags: bit 0 the sample is valid, bit 1 the stylus is down.
struct TapEvent {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t flags = 0;
    bool operator==(const TapEvent&) const = default;
};

using MacroEvent = std::variant<DelayEvent, TapEvent>;

struct MacroRecording {
    std::u16string target;  // a program's path, "Today" for the desktop, or empty
    std::vector<MacroEvent> events;
    bool operator==(const MacroRecording&) const = default;
};

// Nothing when the target is over kMaxTargetChars characters.
std::optional<std::vector<std::uint8_t>> WriteMacroFile(const MacroRecording& recording);

// Nothing when the bytes end before a field does, the target is over kMaxTargetChars
// characters or of an odd byte length, or an event's type is neither 0 nor 1. Bytes past
// the last event are not looked at.
std::optional<MacroRecording> ReadMacroFile(std::span<const std::uint8_t> bytes);
