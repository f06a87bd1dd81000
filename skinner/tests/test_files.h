// Device files for the framework's tests, written and read inside an emulated process.
#pragma once

#include <string>
#include <string_view>

#include "utility/os_file.h"

namespace skintest {

inline void write_file(std::u16string_view path, std::string_view bytes) {
    os::File file(path, os::File::kCreate);
    file.write(bytes.data(), std::uint32_t(bytes.size()));
}

}  // namespace skintest
