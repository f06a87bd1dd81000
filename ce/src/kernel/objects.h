// Waitable kernel objects of the core: threads, processes, events, mutexes.
#pragma once

#include "kernel/core.h"

namespace ce {

// Signalled once its thread or process has ended.
class EndObject : public KernelObject {
public:
    bool waitable() const override { return true; }
    bool signaled(const Thread&) const override { return done; }
    bool done = false;
    DWORD exit_code = STILL_ACTIVE;
};

class ThreadObject : public EndObject {
public:
    DWORD tid = 0;
    DWORD suspend_count = 0;
    int priority = THREAD_PRIORITY_NORMAL;
};

class ProcessObject : public EndObject {
public:
    DWORD pid = 0;
    std::u16string image_path;
};

class EventObject : public KernelObject {
public:
    EventObject(bool manual, bool state) : manual_reset(manual), state(state) {}
    bool waitable() const override { return true; }
    bool signaled(const Thread&) const override { return state; }
    bool acquire(Thread&) override {
        if (!manual_reset) state = false;
        return false;
    }
    bool manual_reset;
    bool state;
};

class MutexObject : public KernelObject {
public:
    bool waitable() const override { return true; }
    bool signaled(const Thread& t) const override { return !owner || owner == &t; }
    bool acquire(Thread& t) override {
        if (owner == &t) {
            ++count;
            return false;
        }
        owner = &t;
        count = 1;
        bool was_abandoned = abandoned;
        abandoned = false;
        return was_abandoned;
    }
    Thread* owner = nullptr;
    int count = 0;
    bool abandoned = false;
};

// Marks every mutex `t` owns as abandoned and free (device lock held).
void abandon_mutexes(DeviceCore& c, Thread& t);

}  // namespace ce
