// Execute step of the stylus kinds: a tap at the recorded point.
#include "engine/named_actions.h"
#include "execute_steps.h"

namespace engine {

namespace {

constexpr ce::DWORD kTapMs = 200;
constexpr ce::DWORD kHoldMs = 1000;

}  // namespace

void TapRecord::Tap() const {
    if (x == kUnset || y == kUnset) return;
    execute::TapAt(x, y, hold_ ? kHoldMs : kTapMs);
}

}  // namespace engine
