// The screen orientation in force: landscape when the screen is wider than high.
// The settings database keeps one set of entries per orientation and asks here.
#pragma once

namespace engine {

bool IsLandscape();

}  // namespace engine
