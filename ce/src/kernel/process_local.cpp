// Per-process instances behind ce::ProcessLocal<T>.
#include <utility>

#include "ce/process_local.h"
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

namespace ce {
namespace {

detail::LocalSlot& local_slot(std::pair<const void*, HMODULE> key, std::unique_ptr<detail::LocalSlot> (*make)()) {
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
    for (std::size_t i = p.locals.size(); i-- > 0;) {
        if (i >= p.locals.size() || p.locals[i].first.second != module) continue;
        auto slot = std::move(p.locals[i].second);
        p.locals.erase(p.locals.begin() + std::ptrdiff_t(i));
        slot.reset();
    }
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
    LocalsLock lk(*t->process);
    for (auto& [k, slot] : t->process->locals)
        if (k == std::pair<const void*, HMODULE>(key, 0)) return slot.get();
    return nullptr;
}

}  // namespace ce::detail
