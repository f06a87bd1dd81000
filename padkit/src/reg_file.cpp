#include "padkit/reg_file.h"

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"

using engine::RegDocument;

namespace padkit {
namespace {

constexpr std::u16string_view kRoot = u"HKEY_LOCAL_MACHINE";
constexpr std::u16string_view kSubKey = u"SOFTWARE\\Koru\\Keyloom";
// Beside the target while it is replaced: the new bytes, moved over it in one step.
constexpr std::u16string_view kNewSuffix = u".new";

bool WriteWhole(std::u16string_view path, const std::string& bytes) {
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE) return false;
    ce::DWORD written = 0;
    const bool whole = ce::write_file(file, bytes.data(), ce::DWORD(bytes.size()), &written) &&
                       written == bytes.size() && ce::flush_file_buffers(file);
    return ce::close_handle(file) && whole;
}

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
    const std::u16string target(path);
    const std::u16string fresh = target + std::u16string(kNewSuffix);
    if (WriteWhole(fresh, document.Bytes()) && ce::move_file_ex(fresh, target, ce::MOVEFILE_REPLACE_EXISTING))
        return true;
    ce::delete_file(fresh);
    return false;
}

}  // namespace padkit
