#include "padkit/reg_file.h"

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "utility/os_file.h"

using engine::RegDocument;

namespace padkit {
namespace {

constexpr std::u16string_view kRoot = u"HKEY_LOCAL_MACHINE";
constexpr std::u16string_view kSubKey = u"SOFTWARE\\Koru\\Keyloom";
// Far above any export (a whole device's settings take some tens of kilobytes): a larger
// file is no exchange file, and is not read into memory.
constexpr ce::DWORD kLargestFile = 16 * 1024 * 1024;

}  // namespace

RegDocumentHandle NewRegDocument() { return std::make_shared<RegDocument>(kRoot, kSubKey); }

RegDocumentHandle ReadRegFile(std::u16string_view path) {
    RegDocumentHandle document = NewRegDocument();
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING, 0);
    if (file == ce::INVALID_HANDLE_VALUE) return document;
    ce::DWORD high = 0;
    const ce::DWORD size = ce::get_file_size(file, &high);
    std::vector<unsigned char> bytes(size == ce::INVALID_FILE_SIZE || high || size > kLargestFile ? 0 : size);
    ce::DWORD read = 0;
    if (!bytes.empty() && ce::read_file(file, bytes.data(), ce::DWORD(bytes.size()), &read)) {
        bytes.resize(read);
        document->Parse(bytes);
    }
    ce::close_handle(file);
    return document;
}

bool WriteRegFile(std::u16string_view path, const RegDocument& document) {
    const std::string bytes = document.Bytes();
    return os::replace_file(path, bytes.data(), bytes.size(), ce::FILE_ATTRIBUTE_NORMAL);
}

}  // namespace padkit
