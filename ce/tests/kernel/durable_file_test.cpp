// Host state files kept as a second name: the copy stays as it was when the file is
// written again, and keeping it leaves nothing else in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/durable_file.h"
#include "testing/device_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace ce;

std::string read(const fs::path& file) {
    std::string bytes;
    EXPECT_EQ(durable::read_file(file, bytes), 0) << file;
    return bytes;
}

TEST(DurableFile, AKeptCopyOutlivesTheNextWriteAndLeavesNoTemporaryName) {
    kltest::TempDir dir;
    const fs::path file = dir.path() / "state", copy = dir.path() / "state.prev";
    ASSERT_EQ(durable::write_atomically(file, "one", false), 0);
    ASSERT_EQ(durable::keep_copy(file, copy), 0);
    // Kept again before the file changed (a write after the first keep failed): the
    // copy is already the file.
    ASSERT_EQ(durable::keep_copy(file, copy), 0);
    ASSERT_EQ(durable::write_atomically(file, "two", false), 0);
    EXPECT_EQ(read(file), "two");
    EXPECT_EQ(read(copy), "one");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"state", "state.prev"}));
}

}  // namespace
