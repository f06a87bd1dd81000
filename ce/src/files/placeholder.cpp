// Files put on the device by installing programs and DLLs.
#include "ce/files.h"
#include "files/files_area.h"

namespace ce {

void install_file(Device& device, std::u16string_view path, std::string_view contents) {
    install_placeholder_file(device, path, contents);
}

void install_placeholder_file(Device& device, std::u16string_view path, std::string_view contents) {
    auto& area = device.area<files::FilesArea>();
    std::lock_guard lk(area.mu);
    area.write_all(path, contents, true, true);
}

}  // namespace ce
