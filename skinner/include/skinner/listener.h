// The events of skinned controls. They travel upwards: a control hands them to its
// container, the container to its delegate listener (the form's program code).
#pragma once

#include <cstdint>

namespace skinner {

class Control;

// Event numbers the framework itself raises or answers.
namespace event {
inline constexpr int kFocus = 20;
inline constexpr int kCount = 23;
}  // namespace event

// True for the events that go on to the next listener; the others (1, 3, 5-8, 10)
// stop where they are raised and answer 0.
constexpr bool is_passed_on(int number) {
    switch (number) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
            return false;
        default:
            return number >= 0 && number < event::kCount;
    }
}

class Listener {
public:
    virtual ~Listener() = default;
    // Event `number` (0-22) raised by `source`. Arguments are pointer-sized so that a
    // text or a record can travel by address; only event 14 uses `second`.
    virtual std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
        return 0;
    }
};

}  // namespace skinner
