/*
 * Checks the handle-based file calls: how each creation disposition acts on a missing and an
 * existing file, sharing between handles, reading, writing, seeking and truncating, the free-space
 * limit, file times, read-only mappings, and seeing every change on the next open. Most tests work
 * inside `run` and check `get_last_error` straight after each failing call. Some tests then
 * inspect the host copy through `host_files()`, or set up the device profile before `run`.
 */
#include <cstring>
#include <fstream>
#include <functional>

#include "ce/time.h"
#include "files_fixture.h"

namespace ce::test {
namespace {

using OpenFiles = FilesTest;
// Read and write access, used wherever a handle must both read and write.
constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE;

// `after` is what `get` returns afterwards: the contents, or `<error 2>` when no file exists.
// `error` is the last error expected after `create_file`, with 0 for a success that clears it.
// Values 0 and 6 lie outside the defined dispositions, 1 to 5.
TEST_F(OpenFiles, DispositionsOnMissingAndExistingFiles) {
    struct Case {
        DWORD disposition;
        bool existed;
        bool opens;
        DWORD error;
        std::string after;
    } cases[] = {
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error 2>"},
        {OPEN_EXISTING, true, true, 0, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error 2>"},
        {TRUNCATE_EXISTING, true, true, 0, ""},
        {0, true, false, ERROR_INVALID_PARAMETER, "old"},
        {6, true, false, ERROR_INVALID_PARAMETER, "old"},
    };
    run([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " existed " << c.existed);
            // Starts each case with no file; when no file exists, the delete's failure does not
            // matter.
            delete_file(u"\\f.txt");
            if (c.existed) {
                ASSERT_TRUE(put(u"\\f.txt", "old"));
            }
            // A distinct value set first shows whether `create_file` set the error itself.
            // Successes must leave 0 or `ERROR_ALREADY_EXISTS`, not 12345.
            set_last_error(12345);
            HANDLE h = create_file(u"\\f.txt", kRW, 0, c.disposition, FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
            EXPECT_EQ(get_last_error(), c.error);
            if (h != INVALID_HANDLE_VALUE) close_handle(h);
            EXPECT_EQ(get(u"\\f.txt"), c.after);
        }
        // Truncating needs write access.
        HANDLE h = create_file(u"\\f.txt", GENERIC_READ, 0, TRUNCATE_EXISTING, 0);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_PARAMETER);
    });
}

TEST_F(OpenFiles, SharingRulesBetweenOpenHandles) {
    // The second handle opens only when the first handle's share flags cover the second's access,
    // and the second's share flags cover the first's access. For example, in the case reader
    // `SR|SW`, then writer `SW`, the first reads but the second does not share reading, so the
    // second is refused.
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second_opens;
    } cases[] = {
        {R, SR, R, SR, true},           {R, SR, W, SR | SW, false},  // the first does not let others write
        {R, SR | SW, W, SW, false},                                  // the second does not let the reader in
        {R, SR | SW, W, SR | SW, true}, {W, 0, R, SR | SW, false},
        {W, SW, W, SW, true},           {R | W, SR, R, SR, false},  // the first writes: the second must share writing
        {0, 0, R | W, 0, true},                                     // a handle without access takes no part
        {R | W, 0, 0, 0, true},
    };
    run([&] {
        ASSERT_TRUE(put(u"\\s.txt", "data"));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
            HANDLE first = create_file(u"\\s.txt", c.access1, c.share1, OPEN_EXISTING, 0);
            ASSERT_NE(first, INVALID_HANDLE_VALUE);
            // An upper-case spelling still reaches the same open file, so the sharing rules apply.
            HANDLE second = create_file(u"\\S.TXT", c.access2, c.share2, OPEN_EXISTING, 0);
            EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
            if (second == INVALID_HANDLE_VALUE)
                EXPECT_EQ(get_last_error(), ERROR_SHARING_VIOLATION);
            else
                close_handle(second);
            // The first handle is closed at the end of each case, so cases do not affect each
            // other.
            close_handle(first);
        }
        // An open file can be neither deleted nor moved; once closed it can.
        HANDLE h = create_file(u"\\s.txt", R, SR | SW, OPEN_EXISTING, 0);
        EXPECT_FALSE(delete_file(u"\\s.txt"));
        EXPECT_EQ(get_last_error(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(move_file(u"\\s.txt", u"\\t.txt"));
        EXPECT_EQ(get_last_error(), ERROR_SHARING_VIOLATION);
        close_handle(h);
        EXPECT_TRUE(move_file(u"\\s.txt", u"\\t.txt"));
        EXPECT_TRUE(delete_file(u"\\t.txt"));
    });
}

TEST_F(OpenFiles, ReadWriteSeekAndTruncate) {
    run([&] {
        HANDLE h = create_file(u"\\rw.bin", kRW, 0, CREATE_NEW, 0);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        char buf[32] = {};
        EXPECT_TRUE(write_file(h, "hello world", 11, &n));
        EXPECT_EQ(n, 11u);
        // "hello world" is 11 bytes; from offset 6, a read returns "world".
        EXPECT_EQ(set_file_pointer(h, 6, nullptr, FILE_BEGIN), 6u);
        EXPECT_TRUE(read_file(h, buf, 32, &n));
        EXPECT_EQ(std::string(buf, n), "world");
        EXPECT_TRUE(read_file(h, buf, 32, &n));  // at the end: success, nothing read
        EXPECT_EQ(n, 0u);
        // FILE_END −5 gives 11−5 = 6. Then FILE_CURRENT −1 gives 5, and −6 from 5 would reach −1,
        // so that seek fails with `ERROR_NEGATIVE_SEEK`.
        EXPECT_EQ(set_file_pointer(h, -5, nullptr, FILE_END), 6u);
        EXPECT_EQ(set_file_pointer(h, -1, nullptr, FILE_CURRENT), 5u);
        EXPECT_EQ(set_file_pointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(get_last_error(), ERROR_NEGATIVE_SEEK);
        // Move method 7 is not one of begin, current or end.
        EXPECT_EQ(set_file_pointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_PARAMETER);
        // Writing past the end fills the gap with zeros.
        EXPECT_EQ(set_file_pointer(h, 13, nullptr, FILE_BEGIN), 13u);
        // The write at offset 13 makes the file 14 bytes, with offsets 11 and 12 filled with
        // zeros.
        EXPECT_TRUE(write_file(h, "!", 1, &n));
        DWORD high = 99;
        EXPECT_EQ(get_file_size(h, &high), 14u);
        EXPECT_EQ(high, 0u);
        // A high part of 1 asks for position 2^32. The low result 0 and the unchanged high word
        // show that a 64-bit seek past the end succeeds.
        LONG far_high = 1;  // 64-bit positions
        EXPECT_EQ(set_file_pointer(h, 0, &far_high, FILE_BEGIN), 0u);
        EXPECT_EQ(far_high, 1);
        EXPECT_EQ(set_file_pointer(h, 5, nullptr, FILE_BEGIN), 5u);
        // Truncates at offset 5, leaving "hello".
        EXPECT_TRUE(set_end_of_file(h));
        EXPECT_TRUE(flush_file_buffers(h));
        close_handle(h);
        EXPECT_EQ(get(u"\\rw.bin"), "hello");

        h = create_file(u"\\rw.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        // A read-only handle can neither write nor truncate.
        EXPECT_FALSE(write_file(h, "x", 1, &n));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(set_end_of_file(h));
        close_handle(h);
        // `h` was closed just above, so reading through it fails with `ERROR_INVALID_HANDLE`.
        EXPECT_FALSE(read_file(h, buf, 1, &n));  // closed
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
    });
    // The host copy is 5 bytes too, so the truncation reached the host.
    EXPECT_EQ(std::filesystem::file_size(host_files() / "rw.bin"), 5u);
}

TEST_F(OpenFiles, WritesBeyondTheFreeSpaceFailAndChangeNothing) {
    // Set before `run`, so the device starts with at most 1000 bytes free.
    device().profile().free_space_bytes = 1000;
    run([&] {
        std::uint64_t free = 0, total = 0, total_free = 0;
        ASSERT_TRUE(get_disk_free_space_ex(u"", &free, &total, &total_free));
        EXPECT_LE(free, 1000u);  // installing the test program took a few bytes
        EXPECT_EQ(total_free, free);
        EXPECT_GE(total, free);
        // Leaves exactly 10 bytes free.
        std::string fill(free - 10, 'a');
        ASSERT_TRUE(put(u"\\My Documents\\big", fill));
        HANDLE h = create_file(u"\\My Documents\\big", kRW, 0, OPEN_EXISTING, 0);
        set_file_pointer(h, 0, nullptr, FILE_END);
        DWORD n = 1;
        // 20 bytes need 10 more than are free. The whole write fails and reports 0 bytes written,
        // not the 10 that fit.
        EXPECT_FALSE(write_file(h, std::string(20, 'b').data(), 20, &n));
        EXPECT_EQ(get_last_error(), ERROR_DISK_FULL);
        EXPECT_EQ(n, 0u);
        // Seeking 100 past the end is allowed, but `set_end_of_file` there would need 100 new
        // bytes against 10 free, so it fails and the size stays the same.
        EXPECT_EQ(set_file_pointer(h, 100, nullptr, FILE_END), DWORD(fill.size() + 100));
        EXPECT_FALSE(set_end_of_file(h));
        EXPECT_EQ(get_last_error(), ERROR_DISK_FULL);
        EXPECT_EQ(get_file_size(h, nullptr), fill.size());
        close_handle(h);
        // The copy needs `fill.size()` bytes against 10 free.
        EXPECT_FALSE(copy_file(u"\\My Documents\\big", u"\\My Documents\\big2", TRUE));
        EXPECT_EQ(get_last_error(), ERROR_DISK_FULL);
        EXPECT_TRUE(delete_file(u"\\My Documents\\big"));  // deleting gives the room back
        ASSERT_TRUE(get_disk_free_space_ex(u"\\My Documents", &free, nullptr, nullptr));
        // Free space is back to `fill.size()` + 10, the full amount before the fill.
        EXPECT_EQ(free, fill.size() + 10);
        // A missing folder is an error, not a free-space answer.
        EXPECT_FALSE(get_disk_free_space_ex(u"\\nowhere", &free, nullptr, nullptr));
        EXPECT_EQ(get_last_error(), ERROR_PATH_NOT_FOUND);
    });
}

TEST_F(OpenFiles, TimesFollowTheDeviceClock) {
    run([&] {
        ASSERT_TRUE(put(u"\\t.txt", "x"));
        std::uint64_t now = device_file_time_now();
        HANDLE h = create_file(u"\\t.txt", kRW, 0, OPEN_EXISTING, 0);
        FILETIME created, accessed, written;
        ASSERT_TRUE(get_file_time(h, &created, &accessed, &written));
        auto value = [](const FILETIME& ft) { return std::uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; };
        // 10,000,000 units of 100 ns is one second, so the write time must fall within a second of
        // the device clock read just before.
        EXPECT_LE(now - value(written), 10'000'000u);  // the 2027 device clock, not the host's
        // A new file's creation and write times start equal.
        EXPECT_EQ(value(created), value(written));

        // Three distinct fixed values, so each time can be told apart after it is read back.
        FILETIME c{0x11111111, 0x01c00000}, a{0x22222220, 0x01d00000}, w{0x33333330, 0x01e00000};
        EXPECT_TRUE(set_file_time(h, &c, &a, &w));
        // All-null pointers change nothing and still succeed.
        EXPECT_TRUE(set_file_time(h, nullptr, nullptr, nullptr));
        close_handle(h);
        h = create_file(u"\\t.txt", GENERIC_READ, 0, OPEN_EXISTING, 0);
        // Setting times needs write access. The refused call leaves the three earlier values,
        // which the reads below confirm.
        EXPECT_FALSE(set_file_time(h, &c, nullptr, nullptr));
        EXPECT_EQ(get_last_error(), ERROR_ACCESS_DENIED);
        ASSERT_TRUE(get_file_time(h, &created, &accessed, &written));
        EXPECT_EQ(value(created), value(c));
        EXPECT_EQ(value(accessed), value(a));
        EXPECT_EQ(value(written), value(w));
        close_handle(h);
        WIN32_FIND_DATA data;
        find_close(find_first_file(u"\\t.txt", &data));
        // A search reports the same times as the handle, and the size of 1 byte.
        EXPECT_EQ(value(data.ftCreationTime), value(c));
        EXPECT_EQ(value(data.ftLastWriteTime), value(w));
        EXPECT_EQ(data.nFileSizeLow, 1u);
    });
}

TEST_F(OpenFiles, ReadOnlyMappingCopiesTheContents) {
    run([&] {
        ASSERT_TRUE(put(u"\\m.bin", "mapped bytes"));
        HANDLE f = create_file(u"\\m.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        // A size of 0 maps the whole file, and the view below reads all 12 bytes.
        HANDLE m = create_file_mapping(f, PAGE_READONLY, 0, nullptr);
        ASSERT_NE(m, 0u);
        auto* p = static_cast<const char*>(map_view_of_file(m, FILE_MAP_READ, 0, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p, 12), "mapped bytes");
        unmap_view_of_file(p);
        close_handle(m);
        close_handle(f);
    });
}

// Mapped bytes are shared while the file is unchanged, so every way of changing it
// (at once, to the same size) must show in the next mapping.
TEST_F(OpenFiles, MappingShowsTheFileAfterEveryChange) {
    run([&] {
        // Closes the file handle before mapping a view, so each mapping must stay usable without
        // it. The lambda returns the first 4 bytes, or a marker when no mapping or view is made.
        auto mapped = [](std::u16string_view path) {
            HANDLE f = create_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
            HANDLE m = create_file_mapping(f, PAGE_READONLY, 0, nullptr);
            close_handle(f);
            if (!m) return std::string("<no mapping>");
            auto* p = static_cast<const char*>(map_view_of_file(m, FILE_MAP_READ, 0, 0));
            std::string bytes = p ? std::string(p, 4) : "<no view>";
            unmap_view_of_file(p);
            close_handle(m);
            return bytes;
        };
        ASSERT_TRUE(put(u"\\m.bin", "aaaa"));
        EXPECT_EQ(mapped(u"\\m.bin"), "aaaa");
        // An upper-case spelling maps the same contents.
        EXPECT_EQ(mapped(u"\\M.BIN"), "aaaa");

        ASSERT_TRUE(put(u"\\m.bin", "bbbb"));  // rewritten in place
        EXPECT_EQ(mapped(u"\\m.bin"), "bbbb");

        // Written through a handle that stays open while the file is mapped.
        HANDLE w = create_file(u"\\m.bin", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0);
        DWORD done = 0;
        ASSERT_TRUE(write_file(w, "cccc", 4, &done));
        EXPECT_EQ(mapped(u"\\m.bin"), "cccc");
        set_file_pointer(w, 0, nullptr, FILE_BEGIN);
        ASSERT_TRUE(write_file(w, "dddd", 4, &done));
        EXPECT_EQ(mapped(u"\\m.bin"), "dddd");
        close_handle(w);

        ASSERT_TRUE(put(u"\\other.bin", "eeee"));
        EXPECT_EQ(mapped(u"\\other.bin"), "eeee");
        ASSERT_TRUE(copy_file(u"\\other.bin", u"\\m.bin", FALSE));
        EXPECT_EQ(mapped(u"\\m.bin"), "eeee");

        ASSERT_TRUE(delete_file(u"\\m.bin"));
        ASSERT_TRUE(put(u"\\new.bin", "ffff"));
        ASSERT_TRUE(move_file(u"\\new.bin", u"\\m.bin"));
        EXPECT_EQ(mapped(u"\\m.bin"), "ffff");
        // After the move replaced `\m.bin`, `\other.bin` still maps its own bytes.
        EXPECT_EQ(mapped(u"\\other.bin"), "eeee");
    });
}

// A file read and closed opens again without asking the host to open it: every way of
// changing or replacing it must show at the next open, in its bytes and its size, and a
// reader that lets writers in must see what they add.
TEST_F(OpenFiles, FilesOpenedAgainShowEveryChange) {
    // The host path of `\r.bin`, used by the cases that change the file behind the device's back.
    const auto file = host_files() / "r.bin";
    run([&] {
        struct Case {
            const char* how;
            std::function<bool()> change;
            std::string after;
        } cases[] = {
            {"rewritten in place", [] { return put(u"\\r.bin", "bb"); }, "bb"},
            {"replaced by a move",
             [] { return put(u"\\n.bin", "ccc") && move_file_ex(u"\\n.bin", u"\\r.bin", MOVEFILE_REPLACE_EXISTING); },
             "ccc"},
            {"removed and made again", [] { return delete_file(u"\\r.bin") && put(u"\\r.bin", "dddd"); }, "dddd"},
            {"copied over", [] { return put(u"\\n.bin", "eeeee") && copy_file(u"\\n.bin", u"\\r.bin", FALSE); },
             "eeeee"},
            {"replaced on the host",
             [&] {
                 // Writes a new host file and renames it over the old one.
                 std::ofstream(file.string() + ".new", std::ios::binary) << "ffffff";
                 std::filesystem::rename(file.string() + ".new", file);
                 return true;
             },
             "ffffff"},
            {"made again on the host in another case",
             [&] {
                 std::filesystem::remove(file);
                 // Recreated on the host as `R.BIN`; the device's `\r.bin` must find it under
                 // either case.
                 std::ofstream(host_files() / "R.BIN", std::ios::binary) << "ggggggg";
                 return true;
             },
             "ggggggg"},
        };
        ASSERT_TRUE(put(u"\\r.bin", "a"));
        EXPECT_EQ(get(u"\\r.bin"), "a");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            ASSERT_TRUE(c.change());
            EXPECT_EQ(get(u"\\r.bin"), c.after);
        }
        const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
        HANDLE reader = create_file(u"\\r.bin", GENERIC_READ, both, OPEN_EXISTING, 0);
        HANDLE writer = create_file(u"\\r.bin", GENERIC_WRITE, both, OPEN_EXISTING, 0);
        set_file_pointer(writer, 0, nullptr, FILE_END);
        DWORD done = 0;
        ASSERT_TRUE(write_file(writer, "gg", 2, &done));
        // After the cases the file holds 7 bytes ("ggggggg"); the writer adds 2, so the reader
        // must see 9.
        EXPECT_EQ(get_file_size(reader, nullptr), 9u);
        close_handle(writer);
        close_handle(reader);
    });
}

TEST_F(OpenFiles, ProcessesWorkOnFilesAtOnce) {
    std::vector<DWORD> pids;
    // Four processes each make 25 names, `p0`–`p24`, `p100`–`p124` and so on, so no two processes
    // share a name.
    for (int p = 0; p < 4; ++p) {
        pids.push_back(spawn([p] {
            for (int i = 0; i < 25; ++i) {
                std::u16string name = u"\\My Documents\\p" + from_utf8(std::to_string(p * 100 + i));
                EXPECT_TRUE(put(name, "data"));
                EXPECT_EQ(get(name), "data");
                EXPECT_TRUE(set_file_attributes(name, FILE_ATTRIBUTE_HIDDEN));
                // The listing is never empty, since this process's own file already exists.
                EXPECT_FALSE(find(u"\\My Documents\\p*").empty());
            }
        }));
    }
    // Only after every process has ended are the 100 files counted.
    for (DWORD pid : pids) device().wait_process(pid);
    run([] { EXPECT_EQ(find(u"\\My Documents\\p*").size(), 100u); });
}

}  // namespace
}  // namespace ce::test
