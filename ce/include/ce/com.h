// The component runtime's per-thread initialisation. The device offers no component
// objects; a thread only counts how often it initialised it.
#pragma once

#include <cstdint>

#include "ce/types.h"

namespace ce {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr DWORD COINIT_MULTITHREADED = 0;

// S_OK for the thread's first call, S_FALSE for every nested one.
HRESULT co_initialize_ex(void* reserved, DWORD flags);
// Undoes one co_initialize_ex; more calls than those do nothing.
void co_uninitialize();
// How many co_initialize_ex calls of the calling thread are not yet undone.
int co_initialize_count();

}  // namespace ce
