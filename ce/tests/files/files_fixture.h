// A device over a fresh root plus short helpers for whole files and searches. The
// helpers must run inside an emulated process (run()).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "testing/device_fixture.h"

namespace ce::test {

class FilesTest : public kltest::DeviceTest {
protected:
    std::filesystem::path host_files() const { return root() / "device" / "files"; }

    static bool put(std::u16string_view path, std::string_view bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        HANDLE h = create_file(path, GENERIC_WRITE, 0, CREATE_ALWAYS, attributes);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD put = 0;
        bool ok = write_file(h, bytes.data(), DWORD(bytes.size()), &put) && put == bytes.size();
        close_handle(h);
        return ok;
    }
    // The file's bytes; "<error N>" when it cannot be opened.
    static std::string get(std::u16string_view path) {
        HANDLE h = create_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(get_last_error()) + ">";
        std::string out(get_file_size(h, nullptr), '\0');
        DWORD got = 0;
        read_file(h, out.data(), DWORD(out.size()), &got);
        close_handle(h);
        out.resize(got);
        return out;
    }
    // Names found by the pattern, in order; {"<error N>"} when the search fails.
    static std::vector<std::string> find(std::u16string_view pattern) {
        WIN32_FIND_DATA data;
        HANDLE h = find_first_file(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) return {"<error " + std::to_string(get_last_error()) + ">"};
        std::vector<std::string> names;
        do names.push_back(to_utf8(data.cFileName));
        while (find_next_file(h, &data));
        EXPECT_EQ(get_last_error(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(find_close(h));
        return names;
    }
};

}  // namespace ce::test
