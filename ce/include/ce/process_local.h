// ProcessLocal<T>: one T per emulated process, created on first use in that process
// and destroyed when the process ends, in reverse order of creation. This is how the
// suite keeps "once per process" state while several programs share one address space.
#pragma once

#include <memory>
#include <typeinfo>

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
}  // namespace detail

template <class T>
class ProcessLocal {
public:
    constexpr ProcessLocal() = default;
    ProcessLocal(const ProcessLocal&) = delete;
    ProcessLocal& operator=(const ProcessLocal&) = delete;

    T& get() const {
        return static_cast<detail::TypedSlot<T>&>(detail::process_local_slot(this, &make)).value;
    }
    bool exists() const { return detail::process_local_find(this) != nullptr; }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

private:
    static std::unique_ptr<detail::LocalSlot> make() { return std::make_unique<detail::TypedSlot<T>>(); }
};

}  // namespace ce
