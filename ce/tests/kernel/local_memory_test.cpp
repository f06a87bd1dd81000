/*
 * Checks the local-heap calls inside a device process. local_alloc with LPTR gives zero-filled
 * blocks whose size local_size reports. local_free returns null when it frees a block, and hands
 * its argument back when that is not a live block of the caller. No request may pass the process
 * space limit. Every body runs through the fixture's run, so each block belongs to that process.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;
using LocalMemory = kltest::DeviceTest;

TEST_F(LocalMemory, BlocksAreZeroedOnRequestAndKnowTheirSize) {
    run([] {
        auto* zeroed = static_cast<unsigned char*>(local_alloc(LPTR, 468));
        ASSERT_NE(zeroed, nullptr);
        EXPECT_EQ(local_size(zeroed), 468u);
        // The index is streamed so that a failure names the first nonzero byte.
        for (int i = 0; i < 468; ++i) ASSERT_EQ(zeroed[i], 0) << i;

        // A moveable block's handle is its address: it is written through directly.
        HLOCAL moveable = local_alloc(LMEM_MOVEABLE, 16);
        ASSERT_NE(moveable, nullptr);
        std::memcpy(moveable, "0123456789abcdef", 16);
        EXPECT_EQ(local_size(moveable), 16u);
        EXPECT_EQ(std::memcmp(moveable, "0123456789abcdef", 16), 0);

        // A zero-byte request still yields a non-null block, and its size reads back as 0.
        HLOCAL empty = local_alloc(LPTR, 0);
        EXPECT_NE(empty, nullptr);
        EXPECT_EQ(local_size(empty), 0u);

        EXPECT_EQ(local_free(zeroed), nullptr);
        EXPECT_EQ(local_free(moveable), nullptr);
        EXPECT_EQ(local_free(nullptr), nullptr);
        // `empty` is left for the process's end to free.
    });
}

TEST_F(LocalMemory, WhatIsNotTheCallersBlockIsRefused) {
    HLOCAL other = nullptr;
    // This block is allocated in an earlier process, so in the next run it belongs to another
    // process.
    run([&] { other = local_alloc(LPTR, 8); });  // freed with its process
    run([&] {
        EXPECT_EQ(local_alloc(0x8000, 8), nullptr);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_PARAMETER);

        HLOCAL mine = local_alloc(LPTR, 8);
        EXPECT_EQ(local_free(mine), nullptr);
        // A second free of the same block fails and returns the handle, as it does for any block
        // that is not the caller's.
        EXPECT_EQ(local_free(mine), mine);  // twice
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(local_size(mine), 0u);
        EXPECT_EQ(local_free(other), other);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
        char on_stack[4];
        // A stack address was never a heap block, so it is refused in the same way.
        EXPECT_EQ(local_free(on_stack), static_cast<HLOCAL>(on_stack));
    });
}

TEST_F(LocalMemory, NoBlockOutgrowsTheProcessSpace) {
    run([] {
        // 32 << 20 is 33,554,432 bytes, the largest size that succeeds below.
        constexpr std::size_t kLargest = std::size_t(32) << 20;
        // One byte over that limit and the largest size_t both fail with ERROR_NOT_ENOUGH_MEMORY.
        for (std::size_t bytes : {kLargest + 1, ~std::size_t(0)}) {
            EXPECT_EQ(local_alloc(LMEM_MOVEABLE, bytes), nullptr);
            EXPECT_EQ(get_last_error(), ERROR_NOT_ENOUGH_MEMORY);
        }
        HLOCAL largest = local_alloc(LMEM_MOVEABLE, kLargest);
        ASSERT_NE(largest, nullptr);
        EXPECT_EQ(local_size(largest), kLargest);
        EXPECT_EQ(local_free(largest), nullptr);
    });
}

}  // namespace
