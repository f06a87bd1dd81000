// XmlNode's documents in device files.
#include "utility/os_file.h"
#include "utility/xml.h"

namespace liba {

XmlNode xml_load_file(std::u16string_view path) {
    os::File file(path, os::File::kRead);
    std::string bytes(file.size(), '\0');
    if (!file.good() || file.read(bytes.data(), std::uint32_t(bytes.size())) != bytes.size()) return {};
    return XmlNode::load_bytes(bytes);
}

bool XmlNode::save(std::u16string_view path) const {
    if (empty()) return false;
    const std::string bytes = document_bytes();
    os::File file(path, os::File::kCreate);
    return file.write(bytes.data(), std::uint32_t(bytes.size())) == bytes.size() && file.good();
}

}  // namespace liba
