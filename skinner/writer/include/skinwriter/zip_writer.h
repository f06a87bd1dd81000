// Builds ZIP archives in memory (the suite's skins and the tests'): stored entries by
// default with their CRC-32 and a central directory; deflated entries or data
// descriptors on request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinwriter {

class ZipWriter {
public:
    struct Options {
        bool deflate = false;
        bool data_descriptor = false;  // sizes and CRC after the data, zero in the header
    };
    void add(std::string_view name, std::string_view data) { add(name, data, Options{}); }
    void add(std::string_view name, std::string_view data, Options options);
    // The archive: local headers with their data, then the central directory.
    std::string bytes() const;

private:
    std::string local_;
    std::string central_;
    std::uint16_t count_ = 0;
};

}  // namespace skinwriter
