// Per-process instances behind ce::ProcessLocal<T>.
#include "kernel/core.h"

namespace ce::detail {

LocalSlot& process_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)()) {
    Process& p = this_process();
    std::lock_guard lk(p.locals_mu);
    for (auto& [k, slot] : p.locals)
        if (k == key) return *slot;
    // Construction may create other process-local objects (the mutex is re-entrant);
    // they are then older and so destroyed after this one.
    auto slot = make();
    for (auto& [k, s] : p.locals)
        if (k == key) return *s;
    p.locals.emplace_back(key, std::move(slot));
    return *p.locals.back().second;
}

LocalSlot* process_local_find(const void* key) {
    Thread* t = this_thread_or_null();
    if (!t) return nullptr;
    std::lock_guard lk(t->process->locals_mu);
    for (auto& [k, slot] : t->process->locals)
        if (k == key) return slot.get();
    return nullptr;
}

}  // namespace ce::detail
