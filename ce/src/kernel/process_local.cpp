// Per-process instances behind ce::ProcessLocal<T>.
#include "kernel/core.h"

namespace ce {

LocalsLock::LocalsLock(Process& p) : p_(p) {
    Thread& t = this_thread();
    DeviceCore& c = *t.core;
    std::unique_lock lk(c.mu);
    ++t.cleanup_depth;  // taking the table's lock never unwinds the thread
    c.block(lk, t, [&] {
        if (p_.locals_owner && p_.locals_owner != &t) return false;
        p_.locals_owner = &t;
        ++p_.locals_depth;
        return true;
    }, kNoDeadline);
    --t.cleanup_depth;
}

LocalsLock::~LocalsLock() {
    Thread& t = this_thread();
    DeviceCore& c = *t.core;
    std::lock_guard lk(c.mu);
    if (--p_.locals_depth == 0) {
        p_.locals_owner = nullptr;
        c.changed();
    }
}

}  // namespace ce

namespace ce::detail {

LocalSlot& process_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)()) {
    Process& p = this_process();
    LocalsLock lk(p);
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
    LocalsLock lk(*t->process);
    for (auto& [k, slot] : t->process->locals)
        if (k == key) return slot.get();
    return nullptr;
}

}  // namespace ce::detail
