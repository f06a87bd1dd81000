// XmlNode: small XML documents loaded, read, built and saved with wide strings. A
// handle names a node of a document and shares ownership of that document, so any
// handle keeps it alive. A handle remembers the child it gave last, so a walk through
// child_count and child(i) is linear; a handle is used by one thread at a time. Documents are parsed synchronously;
// DOCTYPEs and external entities are never processed and nothing is validated. Every failure gives an empty handle,
// false or an empty string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace liba {

struct XmlDocument;

class XmlNode {
public:
    XmlNode() = default;  // the empty handle
    bool empty() const { return node_ == nullptr; }
    explicit operator bool() const { return !empty(); }
    bool operator==(const XmlNode& o) const { return node_ == o.node_; }

    // Whole XML of the node (no declaration); for a document, of all its children.
    std::u16string get_xml() const;
    // A copy of the node (with its subtree when `deep`), in a document of its own
    // until it is inserted somewhere.
    XmlNode clone(bool deep) const;
    // Insert `child` (moved when it is of this document, else copied) before `before`
    // (at the end when `before` is empty); the inserted node, empty on failure.
    XmlNode insert_before(const XmlNode& child, const XmlNode& before);
    XmlNode append_child(const XmlNode& child);
    // Takes `child` out of this node; returns it as a document of its own. Other
    // handles to the removed node or below it are no longer valid.
    XmlNode remove_child(const XmlNode& child);
    // The first child whose name is exactly `name`.
    XmlNode find_child(std::u16string_view name) const;
    XmlNode parent() const;
    XmlNode new_element_child(std::u16string_view name);
    XmlNode new_text_child(std::u16string_view text);
    XmlNode document_element() const;
    bool attribute(std::u16string_view name, std::u16string& value) const;
    bool set_attribute(std::u16string_view name, std::u16string_view value);
    std::vector<std::pair<std::u16string, std::u16string>> attributes() const;
    std::size_t child_count() const;
    XmlNode child(std::size_t index) const;
    // Elements by tag; "#document", "#text", "#cdata-section", "#comment" otherwise.
    std::u16string name() const;
    // The text inside the node (of all its text descendants).
    std::u16string text() const;
    // The named child's text as a number; false when the child is missing or its
    // text does not begin with one.
    bool get_value(std::u16string_view child_name, std::int32_t& value) const;
    bool get_value(std::u16string_view child_name, double& value) const;

    // The document as UTF-8 bytes with an XML declaration, what save writes.
    std::string document_bytes() const;

    // A new document with no children.
    static XmlNode new_document();
    // A document from text; a text longer than four characters that begins with
    // "<?" is read from after its first "?>" (the declaration is dropped).
    static XmlNode load_text(std::u16string_view text);
    // A document from bytes in any encoding an XML file may declare or mark.
    static XmlNode load_bytes(std::string_view bytes);
    // The whole document into a device file (the path may begin with a path macro).
    bool save(std::u16string_view path) const;

private:
    XmlNode(std::shared_ptr<XmlDocument> doc, pugi::xml_node_struct* node) : doc_(std::move(doc)), node_(node) {}
    XmlNode at(pugi::xml_node node) const;
    pugi::xml_node node() const;
    // The walk below as of the document's current edit, started afresh after an edit.
    void walk_from_current_edit() const;

    std::shared_ptr<XmlDocument> doc_;
    pugi::xml_node_struct* node_ = nullptr;
    // The child given last with its index, and the count of children once counted, as
    // they were at the document's edit `edit` (0: nothing known).
    struct Walk {
        std::uint64_t edit = 0;
        std::size_t index = 0;
        pugi::xml_node_struct* child = nullptr;
        std::size_t count = SIZE_MAX;
    };
    mutable Walk walk_;
};

// A document from a device file (the path may begin with a path macro).
XmlNode xml_load_file(std::u16string_view path);

}  // namespace liba
