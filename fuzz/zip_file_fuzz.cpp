// Skin archives from any bytes: the walk ends, every read stays within its entry and
// the file, and a found entry reads as it did when walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skinner/zip_file.h"
#include "testing/device_fixture.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void walk(std::size_t file_size) {
    liba::ZipFile zip(u"\\z.zip");
    std::u16string first;
    std::string first_bytes;
    for (std::u16string_view name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
        check(zip.size() <= file_size && zip.position() == 0);
        std::string bytes(zip.size(), '\0');
        check(zip.read(bytes.data(), std::uint32_t(bytes.size()) + 7) == bytes.size());
        check(zip.seek(zip.size() / 2) && !zip.seek(zip.size() + 1));
        zip.skip(-3);
        zip.skip(5);
        check(zip.position() <= zip.size());
        if (first.empty()) {
            first = name;
            first_bytes = bytes;
        }
    }
    if (!first.empty()) {
        check(zip.find_entry(first));
        std::string again(zip.size(), '\0');
        check(zip.read(again.data(), std::uint32_t(again.size())) == again.size() && again == first_bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    host.run([&] {
        os::File(u"\\z.zip", os::File::kCreate).write(data, std::uint32_t(size));
        walk(size);
    });
    return 0;
}
