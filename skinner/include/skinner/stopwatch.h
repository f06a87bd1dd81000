// Seconds of the tick count since the last restart: how long a start-up or a showing
// has taken. The utility's timer, whose differences hold across the tick count's wrap.
#pragma once

#include "utility/threads.h"

namespace skinner {

using Stopwatch = os::Stopwatch;

}  // namespace skinner
