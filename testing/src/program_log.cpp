/*
 * Reads a program's UTF-16 log from the host side and splits it into UTF-8 lines.
 */
#include "testing/program_log.h"

#include "ce/files.h"
#include "ce/kernel.h"
#include "utility/codecs.h"

namespace kltest {

std::vector<std::string> program_log(ce::Device& device, std::u16string_view program_path) {
    ce::HostScope scope(device);
    // Sharing both read and write lets the file open even while the program still holds it for
    // writing.
    const ce::HANDLE file = ce::create_file(std::u16string(program_path) + u".txt", ce::GENERIC_READ,
                                            ce::FILE_SHARE_READ | ce::FILE_SHARE_WRITE, ce::OPEN_EXISTING,
                                            ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE) return {};
    std::string bytes(ce::get_file_size(file, nullptr), '\0');
    ce::DWORD got = 0;
    ce::read_file(file, bytes.data(), ce::DWORD(bytes.size()), &got, nullptr);
    ce::close_handle(file);
    std::vector<std::string> lines;
    std::u16string line;
    // After the FF FE mark.
    for (std::size_t i = 2; i + 1 < got; i += 2) {
        const char16_t c = char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
        if (c == u'\n') {
            lines.push_back(liba::utf8_encode(line));
            line.clear();
        } else if (c != u'\r') {
            line += c;
        }
    }
    return lines;
}

}  // namespace kltest
