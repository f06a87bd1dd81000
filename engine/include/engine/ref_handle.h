// Counted handles: how the engine and the applet share settings nodes, actions,
// application settings and the event table. The last handle released deletes the
// object; an empty handle holds nothing.
#pragma once

#include <memory>

namespace engine {

template <class T>
using RefHandle = std::shared_ptr<T>;

}  // namespace engine
