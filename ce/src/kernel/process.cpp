// Emulated processes and threads: start, the clean end, exit and terminate.
#include <algorithm>

#include "ce/device_path.h"
#include "ce/text.h"
#include "kernel/modules.h"
#include "kernel/objects.h"

namespace ce {
namespace {

// Declared ahead because the job built in launch_thread calls it after the thread's body returns.
void finish_thread(Thread& t, DWORD code);

// Runs emulated threads as they are handed over, parked in between, until shutdown.
void run_worker(DeviceCore& c, HostWorker& w) {
    c.place_host_thread();
    std::unique_lock lk(c.mu);
    for (;;) {
        // The worker spins without the lock only when it has no job, the device is not shutting
        // down and the clock is real. The cv.wait below then rechecks under the lock, so a job
        // handed over during the spin is not missed.
        if (!w.job && !c.shutting_down && !c.config.virtual_clock) {
            // A new thread often follows soon (a process that starts another): taken
            // awake, it is spared a wake-up.
            lk.unlock();
            spin_until_set(w.handed, w.missed_spins);
            lk.lock();
        }
        w.cv.wait(lk, [&] { return w.job || c.shutting_down; });
        // The loop exits only when shutdown is set with no job pending; a job already handed over
        // still runs.
        if (!w.job) return;
        w.handed.store(false, std::memory_order_relaxed);
        auto job = std::move(w.job);
        w.job = nullptr;
        lk.unlock();
        // The job runs without the device lock. Its finish_thread has already put this worker back
        // on `parked` before the loop takes the lock again.
        job();
        lk.lock();
    }
}

// Makes a new emulated thread of `p` the job of a parked host thread, or of a new one
// (lock held); hand_over starts it once the lock is released, so that it does not wake
// only to wait for the lock.
Thread* launch_thread(DeviceCore& c, Process& p, std::function<DWORD()> body) {
    // The thread is registered in the device and process lists, counted as running and made
    // runnable before any host thread runs it.
    auto* t = new Thread;
    t->tid = c.next_tid++;
    t->process = &p;
    t->core = &c;
    auto object = std::make_shared<ThreadObject>();
    object->tid = t->tid;
    t->object = object;
    c.threads.push_back(t);
    p.threads.push_back(t);
    ++c.running;
    c.make_runnable(*t);
    // With no parked worker, a new one is created and pushed, so both paths then pop the most
    // recently parked worker.
    if (c.parked.empty()) {
        auto& w = *c.workers.emplace_back(std::make_unique<HostWorker>());
        w.host = std::thread([&c, &w] { run_worker(c, w); });
        c.parked.push_back(&w);
    }
    t->worker = c.parked.back();
    c.parked.pop_back();
    t->worker->job = [t, body = std::move(body)] {
        // When the device runs one thread at a time, the new thread waits for its turn before
        // running any emulated code.
        if (t->core->one_at_a_time()) {
            std::unique_lock lk(t->core->mu);
            t->core->wait_for_turn(lk, *t);
        }
        set_this_thread(t);
        DWORD code = 0;
        // ProcessExit ends the thread with the process's chosen exit code, and ThreadExit with its
        // own code. Any other exception is not caught here, so finish_thread is skipped for it.
        try {
            code = body();
        } catch (const ProcessExit&) {
            code = t->process->exit_code;
        } catch (const ThreadExit& e) {
            code = e.code;
        }
        finish_thread(*t, code);
    };
    return t;
}

// Lock not held: the worker lives until the device shuts down, which waits for the
// thread handed over and for the one handing it.
void hand_over(HostWorker& w) {
    // The release store ends a spin in run_worker. notify_one wakes a worker already in cv.wait,
    // whose predicate sees the job set under the lock.
    w.handed.store(true, std::memory_order_release);
    w.cv.notify_one();
}

void end_process(DeviceCore& c, Process& p) {
    // Modules are unloaded, locals dropped and areas told before the lock is taken, since DLL
    // entries and destructors run emulated code.
    unload_all_modules(p);
    drop_process_locals(p);
    for (auto* a : device_areas(c)) a->on_process_end(p);
    std::lock_guard lk(c.mu);
    // Only handles owned by this pid are removed; handles to this process held by others stay
    // valid, so they can still read the exit code.
    for (auto it = c.handles.begin(); it != c.handles.end();) {
        if (it->second.owner_pid == p.pid)
            it = c.handles.erase(it);
        else
            ++it;
    }
    auto& obj = static_cast<ProcessObject&>(*p.object);
    obj.exit_code = p.exit_code;
    obj.done = true;
    // exit_codes has one entry per started pid, in pid order, so the third process started uses
    // index 2. It outlives the process for wait_process.
    c.exit_codes[p.pid - DeviceCore::kFirstPid] = p.exit_code;
    c.trace_locked(p.pid, "exit", std::to_string(p.exit_code));
    c.changed();
}

void finish_thread(Thread& t, DWORD code) {
    DeviceCore& c = *t.core;
    Process& p = *t.process;
    // The depth is raised for the rest of the thread's life; the thread is deleted at the end of
    // this function.
    ++t.cleanup_depth;
    for (auto* a : device_areas(c)) a->on_thread_end(t);
    bool last;
    {
        std::lock_guard lk(c.mu);
        abandon_mutexes(c, t);
        auto& obj = static_cast<ThreadObject&>(*t.object);
        obj.exit_code = code;
        obj.done = true;
        // If the primary thread returns without an earlier exit or terminate, the process ends
        // with the primary thread's return value. An exit code already chosen is kept.
        if (!p.ending && t.tid == p.primary_tid) {
            // The program's first thread returned: the process ends with it.
            p.ending = true;
            p.exit_code = code;
        }
        std::erase(p.threads, &t);
        last = p.threads.empty();
        c.changed();
    }
    // `keep` holds the Process past its removal from the map, because `p` is still used below,
    // through the thread's process pointer, until this function returns.
    std::shared_ptr<Process> keep;
    if (last) {
        end_process(c, p);
        std::lock_guard lk(c.mu);
        keep = c.processes[p.pid];
        c.processes.erase(p.pid);
    }
    std::unique_lock lk(c.mu);
    std::erase(c.threads, &t);
    // This is the same list launch_thread pops from, so this worker can take a new thread as soon
    // as the lock is released.
    c.parked.push_back(t.worker);  // free for the next thread once this one is gone
    c.give_up_turn(t);
    --c.running;
    c.on_block_count_changed();
    // Wakes Device::wait_process, whose predicate becomes true once the process has left the map.
    c.idle_cv.notify_all();
    lk.unlock();
    set_this_thread(nullptr);
    delete &t;
}

std::string trace_command(std::u16string_view path, std::u16string_view command_line) {
    std::string s = to_utf8(path);
    if (!command_line.empty()) s += " " + to_utf8(command_line);
    return s;
}

}  // namespace

ProgramMatch match_program_locked(DeviceCore& c, std::u16string_view name) {
    const bool bare = name.find_first_of(u"\\/") == std::u16string_view::npos;
    constexpr std::u16string_view kFolders[] = {u"\\Windows\\", u"\\"};
    ProgramMatch first;
    bool add_exe = false;
    for (std::size_t f = 0; f < (bare ? 2 : 1); ++f) {
        std::u16string path = normalize_device_path(bare ? std::u16string(kFolders[f]).append(name) : name);
        // Whether the name has an extension is the same for every folder.
        if (f == 0) add_exe = path.find(u'.', path.rfind(u'\\')) == std::u16string::npos;
        std::u16string key = to_lower(path);
        for (int exe = 0; exe <= int(add_exe); ++exe) {
            if (exe) {
                path += u".exe";
                key += u".exe";
            }
            // The key is lowercased, so matching ignores case. For example, "calc" tries
            // \Windows\calc, \Windows\calc.exe, \calc and \calc.exe and returns the first one
            // installed.
            if (auto it = c.programs.find(key); it != c.programs.end()) return {std::move(path), &it->second};
            if (first.path.empty()) first.path = path;
        }
    }
    // On a miss, the result carries the first candidate tried, such as \Windows\calc, and a null
    // `installed`.
    return first;
}

std::u16string resolve_program_locked(DeviceCore& c, std::u16string_view name) {
    return match_program_locked(c, name).path;
}

DWORD start_process(DeviceCore& c, std::u16string_view path, std::u16string_view command_line, DWORD caller_pid,
                    ProcessInformation* info) {
    std::unique_lock lk(c.mu);
    // Every failure is traced against the caller and returns pid 0 with the last error set.
    auto fail = [&](DWORD error) {
        c.trace_locked(caller_pid, "start-failed",
                       trace_command(normalize_device_path(path), command_line) + " " + std::to_string(error));
        set_last_error(error);
        return DWORD(0);
    };
    const auto* prog = match_program_locked(c, path).installed;
    if (!prog) return fail(ERROR_FILE_NOT_FOUND);
    const std::u16string& image_path = prog->first;
    const ProgramImage& image = prog->second;
    // Found once: the new process loads them without looking again.
    std::vector<const std::pair<std::u16string, DllImage>*> imports;
    imports.reserve(image.imports.size());
    // One missing import fails the start with ERROR_MOD_NOT_FOUND before any process is created.
    for (const auto& dll : image.imports) {
        imports.push_back(find_dll(c, image_path, dll));
        if (!imports.back()) return fail(ERROR_MOD_NOT_FOUND);
    }

    auto p = std::make_shared<Process>();
    p->pid = c.next_pid++;
    p->image_path = image_path;
    p->command_line = std::u16string(command_line);
    p->image = &image;
    p->start_tick = DWORD(c.config.tick_start + c.now_locked());
    // The module value comes from the same counter as handles, so it never equals a live handle.
    p->module = c.new_handle_value();
    auto object = std::make_shared<ProcessObject>();
    object->pid = p->pid;
    object->image_path = image_path;
    p->object = object;
    c.processes[p->pid] = p;
    // One entry is pushed per new pid, which keeps the index pid - kFirstPid valid for end_process
    // and wait_process.
    c.exit_codes.push_back(STILL_ACTIVE);
    c.trace_locked(p->pid, "start", trace_command(image_path, command_line));
    Process* proc = p.get();
    Thread* t = launch_thread(c, *proc, [proc, imports = std::move(imports)]() -> DWORD {
        for (const auto* dll : imports)
            if (!load_found_library(*dll)) exit_process(ERROR_MOD_NOT_FOUND);
        return DWORD(proc->image->entry(proc->module, proc->command_line, 5 /* SW_SHOW */));
    });
    proc->primary_tid = t->tid;
    if (info) {
        // The handles are owned by the caller's pid, which is 0 for a start from the host.
        info->process = c.add_handle(p->object, caller_pid);
        info->thread = c.add_handle(t->object, caller_pid);
        info->process_id = p->pid;
        info->thread_id = t->tid;
    }
    set_last_error(ERROR_SUCCESS);
    HostWorker& worker = *t->worker;
    lk.unlock();
    // The thread is handed over only after the unlock. `p` is still held locally, so reading
    // p->pid stays valid even if the process has already ended.
    hand_over(worker);
    return p->pid;
}

BOOL create_process(std::u16string_view path, std::u16string_view command_line, ProcessInformation* info) {
    DeviceCore& c = this_core();
    return start_process(c, path, command_line, this_process().pid, info) ? TRUE : FALSE;
}

void exit_process(UINT exit_code) {
    DeviceCore& c = this_core();
    Process& p = this_process();
    {
        std::lock_guard lk(c.mu);
        // The first exit or terminate sets the code; later ones keep it. The function never
        // returns, because ProcessExit unwinds to the job in launch_thread.
        if (!p.ending) {
            p.ending = true;
            p.exit_code = exit_code;
        }
        c.changed();
    }
    throw ProcessExit{};
}

void exit_thread(DWORD code) { throw ThreadExit{code}; }

BOOL terminate_process(HANDLE process, UINT exit_code) {
    DeviceCore& c = this_core();
    bool self = false;
    {
        std::lock_guard lk(c.mu);
        DWORD pid = process == kCurrentProcessPseudoHandle ? this_process().pid : 0;
        if (!pid) {
            auto obj = c.object_as<ProcessObject>(process);
            if (!obj) {
                set_last_error(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            pid = obj->pid;
        }
        auto it = c.processes.find(pid);
        // A pid that has left the map succeeds without changing anything.
        if (it == c.processes.end()) return TRUE;  // already ended
        if (!it->second->ending) {
            it->second->ending = true;
            it->second->exit_code = exit_code;
        }
        self = pid == this_process().pid;
        c.changed();
    }
    // Only when the target is the caller's own process does this thread unwind now; other
    // processes are only marked ending and woken through changed().
    if (self) c.throw_if_ending(this_thread());
    return TRUE;
}

namespace {
BOOL exit_code_of(HANDLE h, DWORD* code) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    // Thread and process objects both derive from EndObject, so either kind of handle works with
    // both getters. The code stays STILL_ACTIVE until the thread or process ends, and a null
    // `code` only checks the handle.
    auto obj = c.object_as<EndObject>(h);
    if (!obj) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (code) *code = obj->exit_code;
    return TRUE;
}
}  // namespace

BOOL get_exit_code_process(HANDLE process, DWORD* code) { return exit_code_of(process, code); }
BOOL get_exit_code_thread(HANDLE thread, DWORD* code) { return exit_code_of(thread, code); }

HANDLE open_process(DWORD, BOOL, DWORD process_id) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    auto it = c.processes.find(process_id);
    // A process that has started ending can no longer be opened.
    if (it == c.processes.end() || it->second->ending) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return c.add_handle(it->second->object, this_process().pid);
}

DWORD get_current_process_id() { return this_process().pid; }
DWORD get_current_thread_id() { return this_thread().tid; }
HANDLE get_current_process() { return kCurrentProcessPseudoHandle; }
DWORD process_start_tick() { return this_process().start_tick; }

HANDLE create_thread(ThreadStart start, DWORD* thread_id) {
    DeviceCore& c = this_core();
    std::unique_lock lk(c.mu);
    Process& p = this_process();
    Thread* t = launch_thread(c, p, std::move(start));
    t->module = this_thread().module;  // a DLL's thread runs as the DLL's code
    if (thread_id) *thread_id = t->tid;
    // The handle is owned by the creating process, so it is erased when that process ends.
    const HANDLE handle = c.add_handle(t->object, p.pid);
    HostWorker& worker = *t->worker;
    lk.unlock();
    hand_over(worker);
    return handle;
}

namespace {

// Runs `change` on the thread object behind `thread` (device lock held); `fail` when
// the handle names no thread.
template <class R, class F>
R with_thread_object(HANDLE thread, R fail, F change) {
    DeviceCore& c = this_core();
    std::unique_lock lk(c.mu);
    auto obj = c.object_as<ThreadObject>(thread);
    if (!obj) {
        set_last_error(ERROR_INVALID_HANDLE);
        return fail;
    }
    // `change` runs while the device lock is still held and receives it, so it may wait on it.
    return change(lk, *obj);
}

}  // namespace

DWORD suspend_thread(HANDLE thread) {
    // Returns the count before the increment, for example 0 on the first suspend. Only a thread
    // suspending itself is held here; suspending another thread only raises its count.
    return with_thread_object(thread, DWORD(0xFFFFFFFF), [](auto& lk, ThreadObject& obj) {
        DWORD previous = obj.suspend_count++;
        Thread& self = this_thread();
        if (obj.tid == self.tid) self.core->hold_while_suspended(lk, self);
        return previous;
    });
}

DWORD resume_thread(HANDLE thread) {
    return with_thread_object(thread, DWORD(0xFFFFFFFF), [](auto&, ThreadObject& obj) {
        DWORD previous = obj.suspend_count;
        // An unsuspended thread stays at 0. Only the step down to 0 calls changed(), so a held
        // thread can continue.
        if (previous != 0 && --obj.suspend_count == 0) this_core().changed();
        return previous;
    });
}

BOOL set_thread_priority(HANDLE thread, int priority) {
    // The priority range is checked before the handle, so a bad value fails even with a bad
    // handle.
    if (priority < 0 || priority > 7) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return with_thread_object(thread, BOOL(FALSE), [priority](auto&, ThreadObject& obj) {
        obj.priority = priority;
        return BOOL(TRUE);
    });
}

int get_thread_priority(HANDLE thread) {
    return with_thread_object(thread, THREAD_PRIORITY_ERROR_RETURN,
                              [](auto&, ThreadObject& obj) { return obj.priority; });
}

// ---- host side

DWORD Device::start(std::u16string_view path, std::u16string_view command_line) {
    return start_process(*core_, path, command_line, 0, nullptr);
}

DWORD Device::wait_process(DWORD pid) {
    std::unique_lock lk(core_->mu);
    // A pid that was never started returns 0 at once.
    if (pid < DeviceCore::kFirstPid || pid >= core_->next_pid) return 0;
    TurnPause pause(*core_, lk);
    // Waits until finish_thread of the last thread has removed the process; the exit code is then
    // read from exit_codes, which outlive the process.
    core_->idle_cv.wait(lk, [&] { return !core_->processes.count(pid); });
    return core_->exit_codes[pid - DeviceCore::kFirstPid];
}

bool Device::is_running(DWORD pid) {
    std::lock_guard lk(core_->mu);
    // Stays true until the process's last thread has finished and end_process has run.
    return core_->processes.count(pid) != 0;
}

}  // namespace ce
