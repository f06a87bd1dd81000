/*
 * Exercises the emulated kernel through device processes. run executes a body as a process and
 * returns once it has ended. spawn starts a process that keeps going beside later ones, and named
 * events hand progress between them. The tests cover named mutexes left owned at a process's end,
 * file mappings shared across processes, and the make and drop order of process-local objects.
 * They also cover DLL and program lookup, waits on events and threads, and the virtual clock that
 * orders sleeps and timeouts. A last test runs thousands of processes on a host device and checks
 * that the host heap stays flat.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;
using Kernel = kltest::DeviceTest;

TEST_F(Kernel, OwnedNamedMutexIsAbandonedWhenItsProcessEnds) {
    DWORD result = 0;
    DWORD error = 0;
    // The spawned process creates the mutex already owned, then blocks until this test lets it
    // end.
    DWORD owner = spawn([&] {
        HANDLE m = create_mutex(TRUE, u"SharedLock");
        ASSERT_NE(m, 0u);
        HANDLE go = create_event(TRUE, FALSE, u"OwnerMayEnd");
        wait_for_single_object(go, INFINITE);  // then ends without releasing
    });
    run([&] {
        HANDLE go = create_event(TRUE, FALSE, u"OwnerMayEnd");
        while (true) {  // the owner may not have run yet
            // A name differing only in case reaches the same mutex; ERROR_ALREADY_EXISTS is the
            // sign that the owner has made it.
            HANDLE m = create_mutex(FALSE, u"sharedlock");
            error = get_last_error();
            if (error == ERROR_ALREADY_EXISTS) {
                set_event(go);
                // Setting the event lets the owner end while it still holds the mutex. This wait
                // therefore returns WAIT_ABANDONED and still hands ownership over, which is why
                // the release below succeeds.
                result = wait_for_single_object(m, INFINITE);
                EXPECT_TRUE(release_mutex(m));
                break;
            }
            // Otherwise the owner's mutex was not there yet. This handle is closed, and the loop
            // sleeps 1 ms so the owner can run and make its own.
            close_handle(m);
            ce::sleep(1);
        }
    });
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(result, WAIT_ABANDONED);
    // The owner still ends with exit code 0 although it left the mutex owned.
    EXPECT_EQ(device().wait_process(owner), 0u);
}

// Opening finds only a mutex that exists, and never makes one.
TEST_F(Kernel, OpenMutexFindsAnExistingMutexOnly) {
    run([] {
        EXPECT_EQ(open_mutex(SYNCHRONIZE, FALSE, u"Resident"), 0u);
        // A missing name reports ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(open_mutex(SYNCHRONIZE, FALSE, u"Resident"), 0u);  // still none
        EXPECT_EQ(open_mutex(SYNCHRONIZE, FALSE, nullptr), 0u);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_PARAMETER);

        const HANDLE event = create_event(TRUE, FALSE, u"NotAMutex");
        // A name held by an event is not opened as a mutex and reports ERROR_INVALID_HANDLE, so
        // object names share one space across types.
        EXPECT_EQ(open_mutex(SYNCHRONIZE, FALSE, u"NotAMutex"), 0u);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
        close_handle(event);

        const HANDLE made = create_mutex(TRUE, u"Resident");
        // Opening is case-insensitive too, and on success it sets the last error to ERROR_SUCCESS.
        const HANDLE opened = open_mutex(SYNCHRONIZE, FALSE, u"RESIDENT");
        ASSERT_NE(opened, 0u);
        EXPECT_EQ(get_last_error(), ERROR_SUCCESS);
        EXPECT_TRUE(release_mutex(opened));  // the same object, owned by this thread
        close_handle(made);
        // Closing the creating handle does not end the mutex while another handle is open.
        const HANDLE again = open_mutex(SYNCHRONIZE, FALSE, u"Resident");  // `opened` holds it
        EXPECT_NE(again, 0u);
        close_handle(again);
        close_handle(opened);
        // Once the last handle is closed, the name is gone.
        EXPECT_EQ(open_mutex(SYNCHRONIZE, FALSE, u"Resident"), 0u);
    });
}

TEST_F(Kernel, FreshPagingMappingReadsAsZeros) {
    std::vector<std::uint8_t> fresh;
    run([&] {
        // INVALID_HANDLE_VALUE gives a 520-byte mapping with no file behind it; a size of 0 in the
        // view call maps all of it.
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 520, u"Exchange");
        auto* p = static_cast<std::uint8_t*>(map_view_of_file(m, FILE_MAP_ALL_ACCESS, 0, 0));
        ASSERT_NE(p, nullptr);
        // The bytes are copied while the process lives, since the comparison runs after run
        // returns.
        fresh.assign(p, p + 520);
    });
    EXPECT_EQ(fresh, std::vector<std::uint8_t>(520, 0));
}

TEST_F(Kernel, MappingWrittenByOneProcessIsReadByAnother) {
    std::string seen;
    spawn([&] {
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 64, u"Shared");
        // 12 bytes are copied so that the NUL goes with the text.
        auto* p = static_cast<char*>(map_view_of_file(m, FILE_MAP_WRITE, 0, 64));
        std::memcpy(p, "from writer", 12);
        HANDLE ready = create_event(TRUE, FALSE, u"WrittenEvent");
        set_event(ready);
        // The writer never ends on its own, so its handle keeps the mapping alive while the reader
        // opens it.
        ce::sleep(INFINITE);
    });
    run([&] {
        HANDLE ready = create_event(TRUE, FALSE, u"WrittenEvent");
        // The wait is bounded, so a writer that never signals fails the test instead of hanging
        // it.
        ASSERT_EQ(wait_for_single_object(ready, 5000), WAIT_OBJECT_0);
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 64, u"Shared");
        // ERROR_ALREADY_EXISTS shows that the reader joined the writer's mapping rather than
        // making a fresh zeroed one.
        EXPECT_EQ(get_last_error(), ERROR_ALREADY_EXISTS);
        seen = static_cast<const char*>(map_view_of_file(m, FILE_MAP_READ, 0, 0));
    });
    EXPECT_EQ(seen, "from writer");
}

TEST_F(Kernel, UnmappingTakesOnlyTheCallersViewOfASharedAddress) {
    // The holder keeps its view (and no handle); a visitor maps the same memory, which
    // lands at the same address, unmaps it and ends. The holder's view must stay.
    spawn([&] {
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 64, u"Held");
        auto* p = static_cast<char*>(map_view_of_file(m, FILE_MAP_WRITE, 0, 64));
        // After this close, only the view holds the mapping.
        close_handle(m);
        set_event(create_event(TRUE, FALSE, u"HeldEvent"));
        // Creating an event under an existing name opens that event, so both sides reach it by
        // name alone.
        wait_for_single_object(create_event(TRUE, FALSE, u"VisitedEvent"), INFINITE);
        std::memcpy(p, "still held", 11);
        set_event(create_event(TRUE, FALSE, u"WrittenAgainEvent"));
        ce::sleep(INFINITE);
    });
    run([&] {
        ASSERT_EQ(wait_for_single_object(create_event(TRUE, FALSE, u"HeldEvent"), 5000), WAIT_OBJECT_0);
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 64, u"Held");
        void* p = map_view_of_file(m, FILE_MAP_WRITE, 0, 64);
        close_handle(m);
        // The visitor's unmap must leave the holder's view at the same address intact.
        EXPECT_TRUE(unmap_view_of_file(p));
    });
    std::string seen;
    run([&] {
        // This third process releases the holder, which then writes through its old view.
        set_event(create_event(TRUE, FALSE, u"VisitedEvent"));
        ASSERT_EQ(wait_for_single_object(create_event(TRUE, FALSE, u"WrittenAgainEvent"), 5000), WAIT_OBJECT_0);
        HANDLE m = create_file_mapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 64, u"Held");
        // The mapping still exists with no handle open, held only by the holder's view.
        EXPECT_EQ(get_last_error(), ERROR_ALREADY_EXISTS);
        seen = static_cast<const char*>(map_view_of_file(m, FILE_MAP_READ, 0, 0));
    });
    EXPECT_EQ(seen, "still held");
}

// Records construction and destruction of process-local objects (test only).
std::vector<std::string>& local_log() {
    // A function-local static lives in the host, so entries from every process gather here and
    // survive each process's end.
    static std::vector<std::string> log;
    return log;
}

// Each instantiation logs "make" or "drop" with its letter and the current process id, so the log
// shows the order and the owning process of every object.
template <char Name>
struct Tracked {
    Tracked() { local_log().push_back(std::string("make ") + Name + " " + std::to_string(get_current_process_id())); }
    ~Tracked() { local_log().push_back(std::string("drop ") + Name + " " + std::to_string(get_current_process_id())); }
};

// Each ProcessLocal gives every process its own instance, made at that process's first get.
constexpr ProcessLocal<Tracked<'a'>> local_a;
constexpr ProcessLocal<Tracked<'b'>> local_b;
constexpr ProcessLocal<std::vector<int>> local_list;

TEST_F(Kernel, ProcessLocalsAreSeparateAndDroppedInReverseOrder) {
    local_log().clear();
    DWORD first = 0, second = 0;
    run([&] {
        first = get_current_process_id();
        Tracked<'a'>* a = &local_a.get();
        local_b.get();
        // A second get in the same process returns the same object.
        EXPECT_EQ(&local_a.get(), a);
    });
    run([&] {
        second = get_current_process_id();
        // The second process makes its own a and never touches b, so only a appears for it.
        local_a.get();
    });
    auto p1 = std::to_string(first), p2 = std::to_string(second);
    EXPECT_EQ(local_log(), (std::vector<std::string>{"make a " + p1, "make b " + p1, "drop b " + p1, "drop a " + p1,
                                                     "make a " + p2, "drop a " + p2}));
}

// Reaches local_b, newer than itself, as it goes.
struct ReachingB {
    // This destructor runs at process end, after local_b has already been dropped, because b was
    // made later.
    ~ReachingB() { local_b.get(); }
};
constexpr ProcessLocal<ReachingB> local_reaching;

TEST_F(Kernel, ProcessLocalsAreSharedByThreadsAndMadeAgainWhenReachedAfterTheirDrop) {
    local_log().clear();
    DWORD pid = 0;
    run([&] {
        pid = get_current_process_id();
        // ReachingB is not Tracked, so only the entries for b appear in the log.
        local_reaching.get();
        Tracked<'b'>* b = &local_b.get();
        // A thread of the same process must find the existing b rather than make a new one.
        const HANDLE thread = create_thread([b] {
            EXPECT_TRUE(local_b.exists());
            return DWORD(&local_b.get() == b);
        });
        wait_for_single_object(thread, INFINITE);
        DWORD same = 0;
        // The thread's exit code carries its comparison: 1 when both threads saw one address.
        get_exit_code_thread(thread, &same);
        close_handle(thread);
        EXPECT_EQ(same, 1u);
    });
    // b goes first; the older local's destructor then gets a new b, which goes last.
    const auto p = std::to_string(pid);
    EXPECT_EQ(local_log(), (std::vector<std::string>{"make b " + p, "drop b " + p, "make b " + p, "drop b " + p}));
}

// Made slowly: tells it is being made, then sleeps with the table held.
struct SlowToMake {
    // The event is signalled before the sleep, so the waiter thread calls get while this
    // constructor is still running.
    SlowToMake() {
        const HANDLE making = create_event(TRUE, FALSE, u"LocalBeingMade");
        set_event(making);
        close_handle(making);
        ce::sleep(30);
    }
};
constexpr ProcessLocal<SlowToMake> local_slow;

TEST_F(Kernel, AThreadWaitingForTheLocalsTableGoesOnWithTheLocalMadeMeanwhile) {
    SlowToMake* made = nullptr;
    SlowToMake* seen = nullptr;
    run([&] {
        const HANDLE making = create_event(TRUE, FALSE, u"LocalBeingMade");
        const HANDLE waiter = create_thread([&seen, making] {
            // get is called only once the constructor is running, so this thread must wait for the
            // table.
            wait_for_single_object(making, INFINITE);
            seen = &local_slow.get();
            return DWORD(0);
        });
        // This thread makes the object; the waiter must then use it rather than make a second.
        made = &local_slow.get();
        // The wait is bounded, so a waiter stuck on the table fails the test rather than hanging
        // it.
        EXPECT_EQ(wait_for_single_object(waiter, 5000), WAIT_OBJECT_0);
        close_handle(waiter);
        close_handle(making);
    });
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(seen, made);
}

TEST_F(Kernel, DllIsAttachedPerProcessOnTheLoadingThread) {
    struct Attach {
        DWORD pid, tid, reason;
    };
    std::vector<Attach> calls;
    std::mutex mu;
    DllImage dll;
    // The mutex guards calls because the entry can run on different threads.
    dll.entry = [&](Instance, DWORD reason) {
        std::lock_guard lk(mu);
        calls.push_back({get_current_process_id(), get_current_thread_id(), reason});
        return TRUE;
    };
    // The unary plus turns the captureless lambda into a plain function pointer for export_proc.
    dll.exports["Answer"] = export_proc(+[]() -> int { return 42; });
    device().install_dll(u"\\Windows\\helper.dll", std::move(dll));
    std::vector<Attach> loaders;
    for (int i = 0; i < 2; ++i) {
        run([&] {
            // A bare name with no extension, in any case, resolves to the installed
            // \Windows\helper.dll.
            HMODULE a = load_library(u"HELPER");
            HMODULE b = load_library(u"\\windows\\helper.dll");
            EXPECT_EQ(a, b);  // shared, counted
            auto answer = reinterpret_cast<int (*)()>(get_proc_address(a, "Answer"));
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer(), 42);
            EXPECT_EQ(get_proc_address(a, "Missing"), nullptr);
            EXPECT_EQ(get_last_error(), ERROR_PROC_NOT_FOUND);
            EXPECT_EQ(get_module_file_name(a), u"\\Windows\\helper.dll");
            // Freeing one of the two loads leaves the other in place, so the module is not
            // detached here.
            free_library(b);
            // The loading process and thread are kept so they can be compared with the attach
            // calls.
            loaders.push_back({get_current_process_id(), get_current_thread_id(), 0});
        });
    }
    ASSERT_EQ(calls.size(), 4u);  // attach at load, detach at process end, per process
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(calls[2 * i].reason, DLL_PROCESS_ATTACH);
        // The attach runs in the loading process, on the loading thread itself.
        EXPECT_EQ(calls[2 * i].pid, loaders[i].pid);
        EXPECT_EQ(calls[2 * i].tid, loaders[i].tid);
        EXPECT_EQ(calls[2 * i + 1].reason, DLL_PROCESS_DETACH);
    }
    // The two runs are separate processes, and each attaches the module once.
    EXPECT_NE(calls[0].pid, calls[2].pid);
}

TEST_F(Kernel, ProgramFolderIsSearchedBeforeWindows) {
    auto make = [](int id) {
        DllImage d;
        d.exports["Id"] = id == 1 ? export_proc(+[]() -> int { return 1; }) : export_proc(+[]() -> int { return 2; });
        return d;
    };
    device().install_dll(u"\\Windows\\lib.dll", make(2));
    // The copy in \Tests must be found before the one in \Windows, as the id read below shows.
    device().install_dll(u"\\Tests\\lib.dll", make(1));
    int id = 0;
    run([&] { id = reinterpret_cast<int (*)()>(get_proc_address(load_library(u"lib.dll"), "Id"))(); });
    EXPECT_EQ(id, 1);
}

TEST_F(Kernel, StartTracesAndFailedStartTracesTheError) {
    // The program exits with the length of its command line, so "abc" gives exit code 3.
    install(u"\\Windows\\echo.exe", [](std::u16string_view cmd) { return int(cmd.size()); });
    DWORD code = 0;
    run([&] {
        ProcessInformation info;
        // The path matches regardless of case, and get_module_file_name reports the installed
        // spelling.
        ASSERT_TRUE(create_process(u"\\windows\\ECHO.exe", u"abc", &info));
        EXPECT_EQ(wait_for_single_object(info.process, INFINITE), WAIT_OBJECT_0);
        get_exit_code_process(info.process, &code);
        EXPECT_EQ(get_module_file_name(info.process), u"\\Windows\\echo.exe");
        EXPECT_FALSE(create_process(u"\\Windows\\notes.exe", u"", nullptr));
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);
        ProcessInformation bare;  // a bare name is looked for in \Windows, ".exe" added
        ASSERT_TRUE(create_process(u"echo", u"", &bare));
        EXPECT_EQ(get_module_file_name(bare.process), u"\\Windows\\echo.exe");
    });
    EXPECT_EQ(code, 3u);
    // Only entries 1 to 3 are checked: the start, its exit code, and the failed start with its
    // error code.
    auto events = trace_events();
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[1], "start \\Windows\\echo.exe abc");
    EXPECT_EQ(events[2], "exit 3");
    EXPECT_EQ(events[3], "start-failed \\Windows\\notes.exe 2");
}

TEST_F(Kernel, ProgramNamesReachTheInstalledProgramInOrder) {
    // Four programs are installed: both.exe in \Windows and in the root, tool.exe only in the
    // root, and run.exe only in a folder with a dot in its name.
    for (const char16_t* path : {u"\\Windows\\both.exe", u"\\both.exe", u"\\tool.exe", u"\\My.Apps\\run.exe"})
        install(path, [](std::u16string_view) { return 0; });
    const struct {
        const char16_t* name;
        const char16_t* program;
    } cases[] = {
        {u"both", u"\\Windows\\both.exe"},  // \Windows first
        {u"tool", u"\\tool.exe"},           // then the root
        {u"TOOL.EXE", u"\\tool.exe"},
        {u"/both", u"\\both.exe"},                 // a path is taken as it is
        {u"My.Apps\\run", u"\\My.Apps\\run.exe"},  // a dot in a folder is no extension
        {u"\\My.Apps\\.\\x\\..\\run.exe", u"\\My.Apps\\run.exe"},
    };
    run([&] {
        for (const auto& c : cases) {
            ProcessInformation info;
            ASSERT_TRUE(create_process(c.name, u"", &info)) << to_utf8(c.name);
            EXPECT_EQ(get_module_file_name(info.process), c.program) << to_utf8(c.name);
        }
        // A bare name is looked for only in \Windows and the root, so run.exe in \My.Apps is not
        // found.
        EXPECT_FALSE(create_process(u"run", u"", nullptr));
        EXPECT_EQ(get_last_error(), ERROR_FILE_NOT_FOUND);
    });
}

TEST_F(Kernel, EventsWaitAnyAndAll) {
    run([&] {
        HANDLE manual = create_event(TRUE, FALSE, nullptr);
        HANDLE autoreset = create_event(FALSE, TRUE, nullptr);
        HANDLE both[] = {manual, autoreset};
        // Wait-any returns the index of the first signalled object. The manual event is clear, so
        // it returns index 1, and the wait consumes the auto-reset event.
        EXPECT_EQ(wait_for_multiple_objects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
        EXPECT_EQ(wait_for_single_object(autoreset, 0), WAIT_TIMEOUT);  // consumed
        set_event(autoreset);
        // Wait-all times out while the manual event is clear. A wait that times out takes nothing,
        // so the auto-reset event is still set for the wait-all below.
        EXPECT_EQ(wait_for_multiple_objects(2, both, TRUE, 100), WAIT_TIMEOUT);
        HANDLE setter = create_thread([&] {
            ce::sleep(50);
            set_event(manual);
            return DWORD(7);
        });
        // Once the setter sets the manual event, both objects are signalled together and wait-all
        // returns WAIT_OBJECT_0.
        EXPECT_EQ(wait_for_multiple_objects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(wait_for_single_object(manual, 0), WAIT_OBJECT_0);  // manual stays set
        EXPECT_EQ(wait_for_single_object(setter, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        get_exit_code_thread(setter, &code);
        // The thread's return value becomes its exit code.
        EXPECT_EQ(code, 7u);
        EXPECT_TRUE(close_handle(setter));
        EXPECT_FALSE(close_handle(setter));  // never reused
        // The closed handle stays invalid rather than naming a new object.
        EXPECT_EQ(wait_for_single_object(setter, 0), WAIT_FAILED);
    });
}

// A change releases the threads waiting on what changed, in the order they were made
// (so the virtual clock gives them their turns in that order), and no others.
TEST_F(Kernel, ASetEventReleasesItsWaitersInCreationOrder) {
    std::vector<std::string> log;
    std::mutex mu;
    run([&] {
        HANDLE manual = create_event(TRUE, FALSE, nullptr);
        HANDLE autoreset = create_event(FALSE, FALSE, nullptr);
        HANDLE other = create_event(TRUE, FALSE, nullptr);
        // Each waiter thread blocks on any of its handles and logs its name once released.
        auto waiter = [&](std::string name, std::vector<HANDLE> on) {
            return create_thread([&log, &mu, name, on] {
                wait_for_multiple_objects(DWORD(on.size()), on.data(), FALSE, INFINITE);
                std::lock_guard lk(mu);
                log.push_back(name);
                return DWORD(0);
            });
        };
        // Drains the log after a 10 ms sleep, so each call returns exactly the names released by
        // the set just before it.
        auto released = [&] {
            ce::sleep(10);  // everyone released runs meanwhile
            std::lock_guard lk(mu);
            return std::exchange(log, {});
        };
        waiter("auto 1", {autoreset});
        waiter("manual", {manual});
        waiter("other or manual", {other, manual});
        waiter("auto 2", {autoreset});
        HANDLE last = waiter("other", {other});
        EXPECT_EQ(released(), std::vector<std::string>{});
        set_event(manual);
        // Both waiters on the manual event wake, in the order they were made; the one waiting only
        // on other stays blocked.
        EXPECT_EQ(released(), (std::vector<std::string>{"manual", "other or manual"}));
        set_event(autoreset);
        // An auto-reset event releases one waiter per set, the earliest made first.
        EXPECT_EQ(released(), std::vector<std::string>{"auto 1"});
        set_event(autoreset);
        EXPECT_EQ(released(), std::vector<std::string>{"auto 2"});
        // No set so far has released "other", so its thread is still running.
        EXPECT_EQ(wait_for_single_object(last, 0), WAIT_TIMEOUT);
        set_event(other);
        EXPECT_EQ(released(), std::vector<std::string>{"other"});
    });
}

TEST_F(Kernel, VirtualTimeOrdersSleepsAndTimeouts) {
    std::vector<std::string> order;
    std::mutex mu;
    auto start = std::chrono::steady_clock::now();
    DWORD t_end = 0;
    run([&] {
        HANDLE never = create_event(TRUE, FALSE, nullptr);
        DWORD t0 = get_tick_count();
        HANDLE sleeper = create_thread([&] {
            // The sleeper's deadline is 10000 ticks from t0, twice the timeout below.
            ce::sleep(10000);
            std::lock_guard lk(mu);
            order.push_back("slept " + std::to_string(get_tick_count() - t0));
            return DWORD(0);
        });
        EXPECT_EQ(wait_for_single_object(never, 5000), WAIT_TIMEOUT);
        {
            std::lock_guard lk(mu);
            order.push_back("timeout " + std::to_string(get_tick_count() - t0));
        }
        EXPECT_EQ(wait_for_single_object(sleeper, INFINITE), WAIT_OBJECT_0);
        t_end = get_tick_count() - t0;
    });
    auto real = std::chrono::steady_clock::now() - start;
    // The timeout at tick 5000 comes before the sleeper's wake at 10000, and each happens exactly
    // at its deadline.
    EXPECT_EQ(order, (std::vector<std::string>{"timeout 5000", "slept 10000"}));
    EXPECT_EQ(t_end, 10000u);
    // Less than 500 ms of real time passes for 10 s of device time, because the virtual clock
    // jumps to the next deadline instead of waiting.
    EXPECT_LT(real, std::chrono::milliseconds(500));
}

}  // namespace

namespace {

// Real clock with every host thread on one processor: threads still hand work to each
// other (the waits must not spin the processor away from the thread they wait for).
TEST_F(Kernel, OneCoreDeviceKeepsItsThreadsOnOneProcessor) {
    config_.virtual_clock = false;
    config_.one_core = true;
    // reboot restarts the device so that the changed config takes effect.
    reboot();
    std::vector<int> cpus;
    std::mutex mu;
    auto note_cpu = [&] {
        cpu_set_t set;
        // pid 0 asks for the affinity mask of the calling host thread itself.
        ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
        ASSERT_EQ(CPU_COUNT(&set), 1);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) {
                std::lock_guard lk(mu);
                cpus.push_back(cpu);
            }
    };
    run([&] {
        note_cpu();
        // Two auto-reset events: each set is consumed by one wait, so the threads alternate
        // through 100 round trips.
        HANDLE ping = create_event(FALSE, FALSE, nullptr), pong = create_event(FALSE, FALSE, nullptr);
        HANDLE peer = create_thread([&] {
            note_cpu();
            for (int i = 0; i < 100; ++i) {
                wait_for_single_object(ping, INFINITE);
                set_event(pong);
            }
            return DWORD(0);
        });
        for (int i = 0; i < 100; ++i) {
            set_event(ping);
            EXPECT_EQ(wait_for_single_object(pong, 5000), WAIT_OBJECT_0);
        }
        EXPECT_EQ(wait_for_single_object(peer, 5000), WAIT_OBJECT_0);
    });
    // One entry comes from the main thread and one from the peer.
    ASSERT_EQ(cpus.size(), 2u);
    // Both host threads are pinned to the same processor.
    EXPECT_EQ(cpus[0], cpus[1]);
}

// Real clock: waits that outlast their spin sleep apart from the device lock and still
// end by a release or by their deadline; a host thread parked past its spin still takes
// the next new thread.
TEST_F(Kernel, RealClockWaitsEndByReleaseOrDeadline) {
    config_.virtual_clock = false;
    reboot();
    run([&] {
        HANDLE never = create_event(TRUE, FALSE, nullptr);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wait_for_single_object(never, 20), WAIT_TIMEOUT);
        // The real clock really waits: at least 19 ms must pass for a 20 ms timeout.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
        HANDLE later = create_event(FALSE, FALSE, nullptr);
        for (DWORD pause : {0u, 5u}) {  // at once, and once both sides have gone to sleep
            ce::sleep(pause);
            // The setter sleeps the same pause before setting, so with a pause of 5 the waiter is
            // already asleep when the event is set.
            HANDLE setter = create_thread([&, pause] {
                ce::sleep(pause);
                set_event(later);
                return DWORD(0);
            });
            // The pause is streamed so that a failure tells which round broke.
            EXPECT_EQ(wait_for_single_object(later, 5000), WAIT_OBJECT_0) << pause;
            EXPECT_EQ(wait_for_single_object(setter, 5000), WAIT_OBJECT_0) << pause;
            close_handle(setter);
        }
    });
}

}  // namespace

// Processes that leave what they made open, one after another as a fuzz target runs
// them: the device takes everything back at each end, so the host's heap stays flat
// (an exit code per process is all it keeps).
TEST(KernelMemory, EndedProcessesLeaveNothingBehind) {
    // A HostDevice runs processes straight from the host, outside the test fixture.
    kltest::HostDevice host;
    auto leave_open = [] {
        // The lines below each leave something open: an event, a registry key, a window, a DC with
        // a bitmap selected, a finished thread's handle and a process-local list.
        create_event(TRUE, FALSE, nullptr);
        HKEY key = 0;
        reg_create_key_ex(HKEY_CURRENT_USER, u"Software\\Left", 0, &key);
        create_window_ex(0, u"STATIC", u"left", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
        const HDC dc = create_compatible_dc(0);
        select_object(dc, create_compatible_bitmap(dc, 8, 8));
        wait_for_single_object(create_thread([] { return DWORD(0); }), INFINITE);
        local_list.get();
    };
    // 100 warm-up runs come first, so anything made once on first use is already allocated before
    // the count is taken.
    for (int i = 0; i < 100; ++i) host.run(leave_open);
    constexpr int kRuns = 3000;
    // mallinfo2().uordblks is the number of bytes held in allocated heap blocks.
    const auto before = mallinfo2().uordblks;
    for (int i = 0; i < kRuns; ++i) host.run(leave_open);
    const auto after = mallinfo2().uordblks;
    // Average growth per run must stay under 16 bytes, so 3000 runs may add at most 47,999 bytes
    // in all; a shrinking heap counts as 0.
    EXPECT_LT(after > before ? (after - before) / kRuns : 0, 16u);
}
