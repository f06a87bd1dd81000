/*
 * Checks that COM initialisation is counted separately on each thread and that extra
 * uninitialisations leave the count at zero.
 */
#include <gtest/gtest.h>

#include "ce/com.h"
#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using Com = kltest::DeviceTest;

// Each thread counts its own initialisations; extra uninitialisations do nothing.
TEST_F(Com, CountsPerThread) {
    run([] {
        EXPECT_EQ(ce::co_initialize_ex(nullptr, ce::COINIT_MULTITHREADED), ce::S_OK);
        // A second initialisation on the same thread returns S_FALSE but still raises the count,
        // which reads 2 below.
        EXPECT_EQ(ce::co_initialize_ex(nullptr, ce::COINIT_MULTITHREADED), ce::S_FALSE);
        int other = -1;
        ce::HANDLE t = ce::create_thread([&]() -> ce::DWORD {
            other = ce::co_initialize_count();
            // The new thread starts at 0 and its first initialisation returns S_OK, which its exit
            // code carries as 1.
            return ce::co_initialize_ex(nullptr, 0) == ce::S_OK;
        });
        ce::wait_for_single_object(t, ce::INFINITE);
        ce::DWORD code = 0;
        ce::get_exit_code_thread(t, &code);
        ce::close_handle(t);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(code, 1u);
        EXPECT_EQ(ce::co_initialize_count(), 2);
        // Three uninitialisations against a count of 2: the third does nothing and the count stays
        // 0, so the next initialisation is a first one again.
        for (int i = 0; i < 3; ++i) ce::co_uninitialize();
        EXPECT_EQ(ce::co_initialize_count(), 0);
        EXPECT_EQ(ce::co_initialize_ex(nullptr, 0), ce::S_OK);
    });
}

}  // namespace
