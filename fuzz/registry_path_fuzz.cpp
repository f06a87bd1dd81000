// Registry paths and path texts from any UTF-16 units: the root split, macro
// expansion (inside an emulated program, so the macros have their texts) and the
// functions that take paths apart must agree with each other and never fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ce/device.h"
#include "testing/device_fixture.h"
#include "utility/path_text.h"
#include "utility/registry_path.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_registry_split(const std::u16string& path) {
    ce::HKEY root = 0;
    std::u16string sub_key;
    if (!os::split_registry_path(path, root, sub_key)) {
        check(root == 0 && sub_key.empty());
        return;
    }
    check(root >= 0x80000000u && root <= 0x80000003u);
    check(path.starts_with(u"HKEY_"));
    check(path.ends_with(sub_key));
    check(sub_key.empty() || path[path.size() - sub_key.size() - 1] == u'\\');
}

void check_path_text(const std::u16string& path) {
    const std::u16string expanded = os::expand_path_macros(path);
    check(expanded.find(u'/') == std::u16string::npos);
    if (!path.starts_with(u'%')) check(expanded.size() == path.size());
    check(os::path_directory(path) + os::path_file_name(path) == path);
    const std::u16string extension = os::path_extension(path);
    if (!extension.empty()) check(os::strip_extension(path) + u"." + extension == path);
    check(os::same_path(path, path));
    check(os::path_starts_with(path, path));
    check(os::path_starts_with(os::join_path(path, u"x"), path) || path.empty() || path.back() == u'\\' ||
          path.back() == u'/' || path.starts_with(u'%'));
    os::is_absolute_path(path);
    os::parent_directory(path);
    os::file_title(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    static int programs = 0;
    std::u16string path(size / 2, u'\0');
    for (std::size_t i = 0; i < path.size(); ++i) path[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    check_registry_split(path);
    // A program per input: the macros' folder texts belong to a process.
    const std::u16string program = u"\\f" + std::u16string(1, char16_t(u'a' + programs++ % 26)) + u".exe";
    ce::ProgramImage image;
    image.entry = [&path](ce::Instance, std::u16string_view, int) {
        check_path_text(path);
        return 0;
    };
    host.device().install_program(program, std::move(image));
    host.device().wait_process(host.device().start(program));
    return 0;
}
