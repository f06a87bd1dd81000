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

}  // namespace

RegDocumentHandle NewRegDocument() { return std::make_shared<RegDocument>(kRoot, kSubKey); }

RegDocumentHandle ReadRegFile(std::u16string_view path) {
    RegDocumentHandle document = NewRegDocument();
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING, 0);
    if (file == ce::INVALID_HANDLE_VALUE) return document;
    const ce::DWORD size = ce::get_file_size(file, nullptr);
    std::vector<unsigned char> bytes(size == ce::INVALID_FILE_SIZE ? 0 : size);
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
