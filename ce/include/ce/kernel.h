// Kernel services of the emulated device as the suite calls them: processes,
// threads, modules, last error, kernel objects and waits, the clock.
// Every function here must be called from an emulated thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ce/module.h"
#include "ce/types.h"

namespace ce {

// ---- last error
DWORD get_last_error();
void set_last_error(DWORD error);

// ---- processes
struct ProcessInformation {
    HANDLE process = 0;
    HANDLE thread = 0;
    DWORD process_id = 0;
    DWORD thread_id = 0;
};

// Starts the program installed at `path` with `command_line` (what the program receives).
BOOL create_process(std::u16string_view path, std::u16string_view command_line, ProcessInformation* info);
[[noreturn]] void exit_process(UINT exit_code);
BOOL terminate_process(HANDLE process, UINT exit_code);
BOOL get_exit_code_process(HANDLE process, DWORD* code);
inline constexpr DWORD STILL_ACTIVE = 259;
HANDLE open_process(DWORD access, BOOL inherit, DWORD process_id);
DWORD get_current_process_id();
DWORD get_current_thread_id();
HANDLE get_current_process();  // a pseudo handle, valid in the calling process
// False on host threads (tools, benchmarks), which belong to no emulated process.
bool is_emulated_thread();
// The tick count (get_tick_count) when the calling process was created.
DWORD process_start_tick();
// The module's path (module 0: the program). Also accepts a process handle, for
// which it gives that process's program path. Returns the length copied, 0 on failure.
DWORD get_module_file_name(HMODULE module, char16_t* buffer, DWORD size);
std::u16string get_module_file_name(HMODULE module);
HMODULE get_module_handle(const char16_t* name);  // nullptr: the program

// ---- modules
HMODULE load_library(std::u16string_view name);
BOOL free_library(HMODULE module);
Proc get_proc_address(HMODULE module, std::string_view name);
// The resource payload of a module, or nullptr.
const std::any* find_resource(HMODULE module, int type, int id);

// ---- threads
using ThreadStart = std::function<DWORD()>;
HANDLE create_thread(ThreadStart start, DWORD* thread_id = nullptr);
[[noreturn]] void exit_thread(DWORD code);
BOOL get_exit_code_thread(HANDLE thread, DWORD* code);
// A suspended thread stops at its next wait or sleep (a host thread cannot be stopped
// between two instructions) until its count is back to 0. Both return the previous
// suspend count, 0xFFFFFFFF for a bad handle.
DWORD suspend_thread(HANDLE thread);
DWORD resume_thread(HANDLE thread);
// Priorities 0 (time critical) to 7 (idle), 3 normal. Recorded, never acted on.
inline constexpr int THREAD_PRIORITY_HIGHEST = 1;
inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
BOOL set_thread_priority(HANDLE thread, int priority);
int get_thread_priority(HANDLE thread);  // THREAD_PRIORITY_ERROR_RETURN for a bad handle

// ---- handles and waits
BOOL close_handle(HANDLE handle);
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
DWORD wait_for_single_object(HANDLE handle, DWORD timeout_ms);
DWORD wait_for_multiple_objects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms);

// ---- events and mutexes (a name of nullptr or empty: unnamed)
HANDLE create_event(BOOL manual_reset, BOOL initial_state, const char16_t* name);
BOOL set_event(HANDLE event);
BOOL reset_event(HANDLE event);
BOOL pulse_event(HANDLE event);
HANDLE create_mutex(BOOL initial_owner, const char16_t* name);
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
// Opens the mutex of that name, never making one: 0 with ERROR_FILE_NOT_FOUND when
// none exists, ERROR_INVALID_HANDLE when the name is another kind of object's.
HANDLE open_mutex(DWORD desired_access, BOOL inherit, const char16_t* name);
BOOL release_mutex(HANDLE mutex);

// ---- critical sections: re-entrant, process-local. Taken and left without the device
// when no other thread holds or waits for it.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void enter();
    void leave();
    bool try_enter();

private:
    bool take(void* thread);             // enters for `thread` when it is free or already its own
    std::atomic<void*> owner_{nullptr};  // the owning emulated thread
    int count_ = 0;                      // the owner's own
    std::atomic<int> waiters_{0};        // threads that wait for it through the device
};

// ---- file mappings
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
// file = INVALID_HANDLE_VALUE: the paging file (zero-filled, `size` bytes).
// Otherwise a read-only mapping of an open file (size 0: the whole file).
HANDLE create_file_mapping(HANDLE file, DWORD protect, DWORD size, const char16_t* name);
void* map_view_of_file(HANDLE mapping, DWORD access, DWORD offset, std::size_t bytes);
BOOL unmap_view_of_file(const void* view);

// ---- local memory: blocks of the calling process, freed when it ends at the latest.
// A block's handle is its address, LMEM_MOVEABLE or not (blocks never move).
using HLOCAL = void*;
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL local_alloc(UINT flags, std::size_t bytes);
// The size asked for; 0 with ERROR_INVALID_HANDLE for what is not the caller's block.
std::size_t local_size(HLOCAL block);
// nullptr when freed (or given nullptr); the block itself when it is not the caller's.
HLOCAL local_free(HLOCAL block);

// ---- clock
DWORD get_tick_count();
void sleep(DWORD ms);

}  // namespace ce
