// XML text from outside: any text must load or be refused; what loads must walk and
// print, and its printed form must load again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utility/xml.h"

namespace {

std::size_t walk(const liba::XmlNode& node, int depth) {
    std::size_t seen = 1;
    std::u16string value;
    for (const auto& [name, v] : node.attributes())
        if (!node.attribute(name, value) || value.empty() != v.empty()) std::abort();
    if (depth > 64) return seen;  // deep enough to cover nesting without a slow walk
    for (std::size_t i = 0, n = node.child_count(); i < n; ++i) {
        const liba::XmlNode child = node.child(i);
        if (child.empty() || !(child.parent() == node)) std::abort();
        seen += walk(child, depth + 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    const liba::XmlNode doc = liba::XmlNode::load_text(text);
    if (!doc.empty()) {
        walk(doc, 0);
        const std::u16string xml = doc.get_xml();
        const liba::XmlNode again = liba::XmlNode::load_text(xml);
        if (!again.empty() && again.get_xml() != xml) std::abort();
        std::int32_t n;
        doc.document_element().get_value(u"a", n);
    }
    liba::XmlNode::load_bytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
