// Per-process instances behind ce::ProcessLocal<T>.
#include <utility>

#include "ce/process_local.h"
#include "kernel/core.h"
#include "kernel/modules.h"

namespace ce {

LocalsLock::LocalsLock(Process& p) : p_(p) {
    Thread& t = this_thread();
    DeviceCore& c = *t.core;
    std::unique_lock lk(c.mu);
    ++t.cleanup_depth;  // taking the table's lock never unwinds the thread
    c.block(
        lk, t,
        [&] {
            if (p_.locals_owner && p_.locals_owner != &t) return false;
            p_.locals_owner = &t;
            ++p_.locals_depth;
            return true;
        },
        kNoDeadline);
    --t.cleanup_depth;
}

LocalsLock::~LocalsLock() {
    Thread& t = this_thread();
    DeviceCore& c = *t.core;
    std::lock_guard lk(c.mu);
    if (--p_.locals_depth == 0) {
        p_.locals_owner = nullptr;
        // A thread waiting for the table waits on nothing named, so it is listed there
        // until it runs: with none listed, no wait needs a look (most takes of the lock).
        if (!c.waiting_on_anything.waiters.empty()) c.changed();
    }
}

}  // namespace ce

namespace ce {
namespace {

using LocalKey = std::pair<const void*, HMODULE>;

// A slot the calling thread found before, while no slot of its process was dropped
// since; else nullptr. Takes no lock: the thread's list is its own, and a slot stays
// until it is dropped.
detail::LocalSlot* found_before(Thread& t, LocalKey key) {
    if (t.locals_seen != t.process->locals_epoch.load(std::memory_order_acquire)) return nullptr;
    for (const auto& [k, slot] : t.locals_found)
        if (k == key) return slot;
    return nullptr;
}

// Table's lock held: the thread finds `slot` again without the lock.
detail::LocalSlot& remember(Thread& t, LocalKey key, detail::LocalSlot& slot) {
    const std::uint64_t epoch = t.process->locals_epoch.load(std::memory_order_relaxed);
    if (t.locals_seen != epoch) {
        t.locals_found.clear();
        t.locals_seen = epoch;
    }
    t.locals_found.emplace_back(key, &slot);
    return slot;
}

detail::LocalSlot& local_slot(LocalKey key, std::unique_ptr<detail::LocalSlot> (*make)()) {
    Thread& t = this_thread();
    if (detail::LocalSlot* slot = found_before(t, key)) return *slot;
    Process& p = *t.process;
    LocalsLock lk(p);
    for (auto& [k, slot] : p.locals)
        if (k == key) return remember(t, key, *slot);
    // Construction may create other process-local objects (the mutex is re-entrant);
    // they are then older and so destroyed after this one.
    auto slot = make();
    for (auto& [k, s] : p.locals)
        if (k == key) return remember(t, key, *s);
    p.locals.emplace_back(key, std::move(slot));
    return remember(t, key, *p.locals.back().second);
}

// Table's lock held: destroys slot `i`. Every thread forgets what it found first, so
// that a destructor asking for a dropped slot makes a new one.
void drop_local(Process& p, std::size_t i) {
    p.locals_epoch.fetch_add(1, std::memory_order_release);
    auto slot = std::move(p.locals[i].second);
    p.locals.erase(p.locals.begin() + std::ptrdiff_t(i));
    slot.reset();
}

}  // namespace

HMODULE current_module() {
    const Thread& t = this_thread();
    return t.module ? t.module : t.process->module;
}

ModuleScope::ModuleScope(HMODULE module) {
    Thread* t = this_thread_or_null();
    if (!t) return;
    saved_ = std::exchange(t->module, module);
    entered_ = true;
}

ModuleScope::~ModuleScope() {
    if (entered_) this_thread().module = saved_;
}

void drop_module_locals(Process& p, HMODULE module) {
    LocalsLock lk(p);
    // Newest first, as at the process's end; a destructor may add or drop others.
    for (std::size_t i = p.locals.size(); i-- > 0;)
        if (i < p.locals.size() && p.locals[i].first.second == module) drop_local(p, i);
}

void drop_process_locals(Process& p) {
    LocalsLock lk(p);
    while (!p.locals.empty()) drop_local(p, p.locals.size() - 1);
}

}  // namespace ce

namespace ce::detail {

LocalSlot& process_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)()) {
    return local_slot({key, 0}, make);
}

LocalSlot& module_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)()) {
    return local_slot({key, current_module()}, make);
}

LocalSlot* process_local_find(const void* key) {
    Thread* t = this_thread_or_null();
    if (!t) return nullptr;
    const LocalKey wanted(key, 0);
    if (LocalSlot* slot = found_before(*t, wanted)) return slot;
    LocalsLock lk(*t->process);
    for (auto& [k, slot] : t->process->locals)
        if (k == wanted) return &remember(*t, wanted, *slot);
    return nullptr;
}

}  // namespace ce::detail
