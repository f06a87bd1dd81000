#include "replaykit/macro_file.h"

namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

// Reads forward through the bytes; every read past the end fails.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool take(std::uint32_t& value) {
        if (bytes_.size() - at_ < 4) return false;
        value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[at_ + i];
        at_ += 4;
        return true;
    }

    bool take(std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!take(raw)) return false;
        value = std::int32_t(raw);
        return true;
    }

    std::optional<std::span<const std::uint8_t>> take_bytes(std::size_t count) {
        if (bytes_.size() - at_ < count) return std::nullopt;
        const auto field = bytes_.subspan(at_, count);
        at_ += count;
        return field;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> WriteMacroFile(const MacroRecording& recording) {
    if (recording.target.size() > kMaxTargetChars) return std::nullopt;
    const std::uint32_t length = std::uint32_t(recording.target.size() * 2);
    std::vector<std::uint8_t> out;
    put(out, length);
    for (char16_t c : recording.target) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
    }
    out.resize(out.size() + length, 0);
    put(out, std::uint32_t(recording.events.size()));
    for (const MacroEvent& event : recording.events) {
        if (const auto* delay = std::get_if<DelayEvent>(&event)) {
            put(out, kDelayEventType);
            put(out, delay->pause_ms);
        } else {
            const TapEvent& tap = std::get<TapEvent>(event);
            put(out, kTapEventType);
            put(out, std::uint32_t(tap.x));
            put(out, std::uint32_t(tap.y));
            put(out, tap.flags);
        }
    }
    return out;
}

std::optional<MacroRecording> ReadMacroFile(std::span<const std::uint8_t> bytes) {
    Cursor in(bytes);
    std::uint32_t length = 0;
    if (!in.take(length) || length % 2 != 0 || length / 2 > kMaxTargetChars) return std::nullopt;
    // The whole field: the text, then as many bytes again of padding.
    const auto field = in.take_bytes(std::size_t(length) * 2);
    if (!field) return std::nullopt;
    MacroRecording recording;
    recording.target.resize(length / 2);
    for (std::size_t i = 0; i < recording.target.size(); ++i)
        recording.target[i] = char16_t((*field)[2 * i] | ((*field)[2 * i + 1] << 8));

    std::uint32_t count = 0;
    if (!in.take(count)) return std::nullopt;
    // The count comes from the file: events are read one by one, never allocated from it,
    // so a count past the bytes fails at the first missing event.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!in.take(type)) return std::nullopt;
        if (type == kDelayEventType) {
            DelayEvent delay;
            if (!in.take(delay.pause_ms)) return std::nullopt;
            recording.events.emplace_back(delay);
        } else if (type == kTapEventType) {
            TapEvent tap;
            if (!in.take(tap.x) || !in.take(tap.y) || !in.take(tap.flags)) return std::nullopt;
            recording.events.emplace_back(tap);
        } else {
            return std::nullopt;
        }
    }
    return recording;
}
