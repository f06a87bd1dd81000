/*
 * Tests os::File, os::FileEntry and the free-standing file helpers against a device's file system.
 * read_all and write_all open a File for one whole read or one creating write and close it on
 * return, so each call sees what earlier calls left behind. The tests cover open modes and
 * positions, path forms such as %my_documents% and forward slashes, whole-file crc32 and text
 * readers over real files, entry queries and changes, and free space.
 */
#include "utility/os_file.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/files.h"
#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using os::File;
using Files = kltest::DeviceTest;

std::string read_all(std::u16string_view path) {
    File file(path, File::kRead);
    std::string bytes(file.size(), '\0');
    // size may exceed what read returns, so the string is cut to the bytes actually read.
    bytes.resize(file.read(bytes.data(), std::uint32_t(bytes.size())));
    return bytes;
}

void write_all(std::u16string_view path, std::string_view bytes) {
    // kCreate empties an existing file before the write.
    File file(path, File::kCreate);
    file.write(bytes.data(), std::uint32_t(bytes.size()));
}

TEST_F(Files, OpenModes) {
    run([&] {
        // A failed open records its error text, and reads then return 0.
        File missing(u"\\missing.txt", File::kRead);
        EXPECT_FALSE(missing.good());
        EXPECT_EQ(missing.error_text(), std::vector<std::u16string>{u"can't open file"});
        char buffer[4];
        EXPECT_EQ(missing.read(buffer, 4), 0u);

        // %my_documents% and a forward slash resolve to \My Documents\a.txt.
        write_all(u"%my_documents%/a.txt", "hello");
        EXPECT_EQ(read_all(u"\\My Documents\\a.txt"), "hello");
        write_all(u"\\My Documents\\a.txt", "hi");  // create empties
        EXPECT_EQ(read_all(u"\\My Documents\\a.txt"), "hi");
        {
            File append(u"\\My Documents\\a.txt", File::kAppend);
            // Append starts at the end: tell is 2, the length of hi.
            EXPECT_EQ(append.tell(), 2u);
            EXPECT_EQ(append.write("!!", 2), 2u);
            EXPECT_EQ(append.read(buffer, 1), 0u);  // opened for writing only
        }
        EXPECT_EQ(read_all(u"\\My Documents\\a.txt"), "hi!!");
        {
            File both(u"\\My Documents\\a.txt", 3);
            EXPECT_EQ(both.skip(1), 1u);
            EXPECT_EQ(both.write("I", 1), 1u);
            EXPECT_TRUE(both.seek(0));
            EXPECT_EQ(both.read(buffer, 4), 4u);
            EXPECT_EQ(std::string(buffer, 4), "hI!!");
            EXPECT_EQ(both.size(), 4u);
            EXPECT_EQ(both.position(), 4u);
        }
        // Mode 7 on a missing path creates an empty file.
        File made(u"\\new.bin", 7);
        EXPECT_TRUE(made.good());
        EXPECT_EQ(made.size(), 0u);
    });
}

TEST_F(Files, Crc32OfWholeFiles) {
    ce::HostScope scope(device());
    write_all(u"\\check.txt", "123456789");
    write_all(u"\\empty.txt", "");
    std::string big(10000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 + 5);
    write_all(u"\\big.bin", big);
    // file_crc32 matches the in-memory crc32; a missing file, like an empty one, gives 0.
    EXPECT_EQ(os::file_crc32(u"\\check.txt"), 0xCBF43926u);
    EXPECT_EQ(os::file_crc32(u"\\empty.txt"), 0u);
    EXPECT_EQ(os::file_crc32(u"\\missing.txt"), 0u);
    EXPECT_EQ(os::file_crc32(u"\\big.bin"), liba::crc32(0, big.data(), big.size()));
}

TEST_F(Files, WholeFileReadersOverFiles) {
    ce::HostScope scope(device());
    write_all(u"\\w.txt", std::string("\xFF\xFE"
                                      "a\0b\0",
                                      6));
    write_all(u"\\n.txt", "ab");
    File wide(u"\\w.txt", File::kRead), narrow(u"\\n.txt", File::kRead);
    EXPECT_EQ(liba::read_file_as_wide(wide, 1000), u"ab");
    // A file without the mark is read as 8-bit and gives the same text.
    EXPECT_EQ(liba::read_file_as_wide(narrow, 1000), u"ab");
}

TEST_F(Files, EntriesQueryAndChangeOnePath) {
    config_.profile.time_zone_bias_minutes = -60;  // local time is UTC + 1 h
    reboot();
    run([&] {
        write_all(u"\\My Documents\\f.txt", "12345");

        os::FileEntry file(u"%my_documents%\\f.txt");
        EXPECT_TRUE(file.exists());
        EXPECT_FALSE(file.is_folder());
        EXPECT_FALSE(file.is_read_only());
        EXPECT_EQ(file.size(), 5u);
        // The file time is shown in local time, one hour past UTC because of the profile's bias.
        EXPECT_EQ(file.last_write_time().display_text(), u"2027-01-01 01:00:00");

        EXPECT_TRUE(file.set_read_only(true));
        EXPECT_TRUE(os::FileEntry(u"\\My Documents\\f.txt").is_read_only());
        // A read-only entry cannot be removed and last_error then holds ERROR_ACCESS_DENIED, while
        // copy_to still works.
        EXPECT_FALSE(file.remove());
        EXPECT_EQ(file.last_error(), ce::ERROR_ACCESS_DENIED);
        EXPECT_TRUE(file.copy_to(u"%my_documents%\\copy.txt"));
        EXPECT_EQ(read_all(u"\\My Documents\\copy.txt"), "12345");
        // Read-only is cleared before the move.
        EXPECT_TRUE(file.set_read_only(false));
        EXPECT_TRUE(file.move_to(u"\\moved.txt"));
        EXPECT_FALSE(os::FileEntry(u"\\My Documents\\f.txt").exists());
        EXPECT_EQ(read_all(u"\\moved.txt"), "12345");

        os::FileEntry folder(u"\\My Documents");
        EXPECT_TRUE(folder.is_folder());
        // create_folder takes a name relative to the entry's folder.
        EXPECT_TRUE(folder.create_folder(u"sub"));
        EXPECT_TRUE(os::FileEntry(u"\\My Documents\\sub").is_folder());
        EXPECT_TRUE(os::FileEntry(u"\\My Documents\\sub").remove());
        EXPECT_FALSE(os::FileEntry(u"\\My Documents\\sub").exists());

        os::FileEntry missing(u"\\nothing");
        EXPECT_FALSE(missing.exists());
        EXPECT_NE(missing.last_error(), 0u);
        EXPECT_TRUE(os::delete_file(u"\\moved.txt"));
        // A second delete of the same path fails.
        EXPECT_FALSE(os::delete_file(u"\\moved.txt"));
    });
}

TEST_F(Files, FreeSpaceComesFromTheDevice) {
    config_.profile.free_space_bytes = 1000000;
    reboot();
    run([&] {
        const double before = os::free_space(u"\\");
        EXPECT_GT(before, 999000.0);  // the profile's figure, less the test program's image
        EXPECT_LE(before, 1000000.0);
        write_all(u"\\x.bin", std::string(1000, 'x'));
        // Writing 1000 bytes lowers free space by exactly that much; %my_documents% is on the same
        // volume as \.
        EXPECT_EQ(os::free_space(u"%my_documents%"), before - 1000);
        // A folder that doesn't exist gives 0.
        EXPECT_EQ(os::free_space(u"\\no\\such\\folder"), 0.0);
    });
}

}  // namespace
