// ProcessLocal<T>: one T per emulated process, created on first use in that process
// and destroyed when the process ends, in reverse order of creation. This is how the
// suite keeps "once per process" state while several programs share one address space.
//
// ModuleLocal<T>: one T per process and module, for state that is a module's own (a
// DLL's globals): the module is the one whose code runs on the calling thread. A DLL's
// code runs in its entry, in its exports (made with module_export), in the procedures
// of windows and dialogs created while its code ran, and in threads it started;
// everything else is the program's. A DLL's values go when it is freed.
#pragma once

#include <memory>
#include <typeinfo>

#include "ce/types.h"

namespace ce {

namespace detail {
struct LocalSlot {
    virtual ~LocalSlot() = default;
};
template <class T>
struct TypedSlot final : LocalSlot {
    T value;
};
// Finds or creates the slot keyed by `key` in the calling process.
LocalSlot& process_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)());
// The slot if it was created already, else nullptr.
LocalSlot* process_local_find(const void* key);
// The same for the module whose code runs on the calling thread.
LocalSlot& module_local_slot(const void* key, std::unique_ptr<LocalSlot> (*make)());
}  // namespace detail

// The module whose code runs on the calling thread: the program's module handle
// unless a DLL's code runs.
HMODULE current_module();

// Runs the calling thread's code as `module`'s (0: the program's) until destroyed.
// Nothing on a host thread.
class ModuleScope {
public:
    explicit ModuleScope(HMODULE module);
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    HMODULE saved_ = 0;
    bool entered_ = false;
};

template <class T>
class ProcessLocal {
public:
    constexpr ProcessLocal() = default;
    ProcessLocal(const ProcessLocal&) = delete;
    ProcessLocal& operator=(const ProcessLocal&) = delete;

    T& get() const { return static_cast<detail::TypedSlot<T>&>(detail::process_local_slot(this, &make)).value; }
    bool exists() const { return detail::process_local_find(this) != nullptr; }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

private:
    static std::unique_ptr<detail::LocalSlot> make() { return std::make_unique<detail::TypedSlot<T>>(); }
};

template <class T>
class ModuleLocal {
public:
    constexpr ModuleLocal() = default;
    ModuleLocal(const ModuleLocal&) = delete;
    ModuleLocal& operator=(const ModuleLocal&) = delete;

    T& get() const { return static_cast<detail::TypedSlot<T>&>(detail::module_local_slot(this, &make)).value; }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

private:
    static std::unique_ptr<detail::LocalSlot> make() { return std::make_unique<detail::TypedSlot<T>>(); }
};

}  // namespace ce
