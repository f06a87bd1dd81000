// \Windows\imgdecmp.dll: the image decompression library, for programs that look its
// function up by name.
#include "ce/imgdecmp.h"
#include "standins_internal.h"

namespace ce::standins {

void install_imgdecmp(Device& device) {
    DllImage image;
    image.exports["DecompressImageIndirect"] = export_proc(&decompress_image_indirect);
    device.install_dll(u"\\Windows\\imgdecmp.dll", std::move(image));
}

}  // namespace ce::standins
