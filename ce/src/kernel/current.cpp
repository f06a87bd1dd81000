// Which device, process and thread the calling host thread stands for.
#include <stdexcept>

#include "kernel/core.h"

namespace ce {
namespace {
thread_local Thread* t_thread = nullptr;
thread_local Device* t_host_device = nullptr;  // set by HostScope on host threads
// A host thread's last error, so that the host can say why a call it made failed.
thread_local DWORD t_host_last_error = 0;
}  // namespace

Thread* this_thread_or_null() { return t_thread; }
bool is_emulated_thread() { return t_thread != nullptr; }
void set_this_thread(Thread* t) { t_thread = t; }

Thread& this_thread() {
    if (!t_thread) throw std::logic_error("ce: called outside an emulated thread");
    return *t_thread;
}
Process& this_process() { return *this_thread().process; }
DeviceCore& this_core() { return *this_thread().core; }

Device* Device::current() {
    if (t_thread) return &t_thread->core->device;
    return t_host_device;
}

HostScope::HostScope(Device& device) : previous_(t_host_device) { t_host_device = &device; }
HostScope::~HostScope() { t_host_device = previous_; }

DWORD get_last_error() { return t_thread ? t_thread->last_error : t_host_last_error; }
void set_last_error(DWORD error) { (t_thread ? t_thread->last_error : t_host_last_error) = error; }

}  // namespace ce
