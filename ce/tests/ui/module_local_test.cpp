// A module's own state: a DLL's values are its own in its entry, its exports, the
// procedures of windows its code made and threads it started; the program keeps its
// own everywhere else, and a freed DLL's values go with it.
#include <gtest/gtest.h>

#include "ce/module.h"
#include "ce/process_local.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

constexpr ModuleLocal<int> counter;

LRESULT reading_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return m == WM_USER ? LRESULT(*counter) : def_window_proc(h, m, w, l);
}

// A window of the class, made by whoever calls it.
HWND make_reader() {
    WNDCLASS wc;
    wc.lpfnWndProc = reading_proc;
    wc.lpszClassName = u"Reader";
    register_class(&wc);
    return create_window_ex(0, u"Reader", u"", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
}

// A thread's reading of the counter, started by whoever calls it.
DWORD read_in_thread() {
    const HANDLE thread = create_thread([] { return DWORD(*counter); });
    wait_for_single_object(thread, INFINITE);
    DWORD code = 0;
    get_exit_code_thread(thread, &code);
    close_handle(thread);
    return code;
}

int read_counter() { return *counter; }

TEST_F(UiTest, ModuleLocalValuesFollowTheModuleWhoseCodeRuns) {
    DllImage dll;
    dll.entry = [](Instance, DWORD reason) {
        if (reason == DLL_PROCESS_ATTACH) *counter += 10;
        return TRUE;
    };
    dll.exports["Read"] = module_export<&read_counter>();
    dll.exports["MakeReader"] = module_export<&make_reader>();
    dll.exports["ReadInThread"] = module_export<&read_in_thread>();
    device().install_dll(u"\\Windows\\counter.dll", std::move(dll));
    run([] {
        *counter = 1;
        for (int load = 0; load < 2; ++load) {
            const HMODULE module = load_library(u"counter.dll");
            auto read = reinterpret_cast<int (*)()>(get_proc_address(module, "Read"));
            auto dll_reader = reinterpret_cast<HWND (*)()>(get_proc_address(module, "MakeReader"));
            auto dll_thread = reinterpret_cast<DWORD (*)()>(get_proc_address(module, "ReadInThread"));
            EXPECT_EQ(read(), 10);  // a fresh value at every load
            EXPECT_EQ(dll_thread(), 10u);
            EXPECT_EQ(read_in_thread(), 1u);
            const HWND dll_window = dll_reader();
            const HWND own_window = make_reader();
            EXPECT_EQ(send_message(dll_window, WM_USER, 0, 0), 10);
            EXPECT_EQ(send_message(own_window, WM_USER, 0, 0), 1);
            destroy_window(dll_window);
            destroy_window(own_window);
            unregister_class(u"Reader", 0);
            free_library(module);
            EXPECT_EQ(*counter, 1);
        }
    });
}

}  // namespace
}  // namespace uitest
