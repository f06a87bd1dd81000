// The per-thread count behind co_initialize_ex and co_uninitialize.
#include <mutex>

#include "ce/com.h"
#include "kernel/core.h"

namespace ce {
namespace {

// Created on the thread's first use by thread_state, starting at zero.
struct ComCount {
    int count = 0;
};

template <class F>
auto with_count(F f) {
    Thread& t = this_thread();
    std::lock_guard lock(t.core->mu);
    return f(thread_state<ComCount>(t).count);
}

}  // namespace

HRESULT co_initialize_ex(void*, DWORD) {
    // Each call increments; only the first returns S_OK.
    return with_count([](int& n) { return n++ == 0 ? S_OK : S_FALSE; });
}

void co_uninitialize() {
    // The count never goes below zero.
    with_count([](int& n) { return n > 0 ? --n : n; });
}

int co_initialize_count() {
    return with_count([](int& n) { return n; });
}

}  // namespace ce
