// XmlNode over pugixml: the node model and building.
#include "utility/xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "utility/codecs.h"
#include "utility/conversions.h"

namespace liba {

// A document with a count of the edits of its tree, which tells handles whether what
// they remember of a walk still holds.
struct XmlDocument : pugi::xml_document {
    std::uint64_t edits = 1;
};

namespace {

std::string utf8(std::u16string_view text) { return utf8_encode(text); }
std::u16string wide(const char* text) { return utf8_to_wide(text); }

// Parsing: escapes and end-of-line handling, CDATA and comments; no DOCTYPE, so no
// entity of the document's own is ever declared or expanded.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_comments;

// True when no two of the names are the same.
bool distinct(std::vector<const char*>& names) {
    // A few are compared pairwise, their first letters before the rest; more are sorted.
    constexpr std::size_t kFew = 8;
    if (names.size() <= kFew) {
        for (std::size_t i = 1; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i][0] == names[j][0] && std::strcmp(names[i], names[j]) == 0) return false;
        return true;
    }
    std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    for (std::size_t i = 1; i < names.size(); ++i)
        if (std::strcmp(names[i - 1], names[i]) == 0) return false;
    return true;
}

// Well-formed XML names each attribute of an element once; the parser does not check.
bool unique_attributes(const pugi::xml_document& doc) {
    struct Check : pugi::xml_tree_walker {
        std::vector<const char*> names;
        bool for_each(pugi::xml_node& n) override {
            pugi::xml_attribute a = n.first_attribute();
            if (!a) return true;
            names.clear();
            for (; a; a = a.next_attribute()) names.push_back(a.name());
            return distinct(names);
        }
    } check;
    return const_cast<pugi::xml_document&>(doc).traverse(check);
}

template <class Number>
bool number_value(const XmlNode& node, std::u16string_view child_name, Number& value,
                  const char16_t* (*parse)(const char16_t*, const char16_t*, Number&)) {
    const XmlNode child = node.find_child(child_name);
    if (child.empty()) return false;
    const std::u16string text = child.text();
    return parse(text.data(), text.data() + text.size(), value) != nullptr;
}

}  // namespace

pugi::xml_node XmlNode::node() const { return pugi::xml_node(node_); }

XmlNode XmlNode::at(pugi::xml_node n) const { return n ? XmlNode(doc_, n.internal_object()) : XmlNode(); }

XmlNode XmlNode::new_document() {
    auto doc = std::make_shared<XmlDocument>();
    return XmlNode(doc, doc->internal_object());
}

XmlNode XmlNode::load_text(std::u16string_view text) {
    if (text.size() > 4 && text.substr(0, 2) == u"<?") {
        const std::size_t end = text.find(u"?>");
        if (end != text.npos) text.remove_prefix(end + 2);
    }
    auto doc = std::make_shared<XmlDocument>();
    const std::string bytes = utf8(text);
    const auto result = doc->load_buffer(bytes.data(), bytes.size(), kParse, pugi::encoding_utf8);
    return result && unique_attributes(*doc) ? XmlNode(doc, doc->internal_object()) : XmlNode();
}

XmlNode XmlNode::load_bytes(std::string_view bytes) {
    auto doc = std::make_shared<XmlDocument>();
    const auto result = doc->load_buffer(bytes.data(), bytes.size(), kParse | pugi::parse_declaration);
    if (!result || !unique_attributes(*doc)) return {};
    // The declaration only said how the bytes were written.
    for (pugi::xml_node d = doc->first_child(); d;) {
        pugi::xml_node next = d.next_sibling();
        if (d.type() == pugi::node_declaration) doc->remove_child(d);
        d = next;
    }
    return XmlNode(doc, doc->internal_object());
}

std::u16string XmlNode::get_xml() const {
    if (empty()) return {};
    std::ostringstream out;
    node().print(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return utf8_to_wide(out.str());
}

std::string XmlNode::document_bytes() const {
    if (empty()) return {};
    std::ostringstream out;
    doc_->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

XmlNode XmlNode::clone(bool deep) const {
    if (empty()) return {};
    XmlNode copy = new_document();
    pugi::xml_node n = node();
    if (n.type() == pugi::node_document) {
        if (deep)
            for (pugi::xml_node c : n.children()) copy.doc_->append_copy(c);
        return copy;
    }
    if (deep) return copy.at(copy.doc_->append_copy(n));
    pugi::xml_node shallow = copy.doc_->append_child(n.type());
    shallow.set_name(n.name());
    shallow.set_value(n.value());
    for (pugi::xml_attribute a : n.attributes()) shallow.append_copy(a);
    return copy.at(shallow);
}

XmlNode XmlNode::insert_before(const XmlNode& child, const XmlNode& before) {
    if (empty() || child.empty()) return {};
    pugi::xml_node n = node(), c = child.node(), ref = before.node();
    if (!before.empty() && ref.parent() != n) return {};
    pugi::xml_node placed;
    if (child.doc_ == doc_) {
        // A node cannot go inside itself.
        for (pugi::xml_node up = n; up; up = up.parent())
            if (up == c) return {};
        placed = before.empty() ? n.append_move(c) : n.insert_move_before(c, ref);
    } else if (c.type() == pugi::node_document) {
        return {};
    } else {
        placed = before.empty() ? n.append_copy(c) : n.insert_copy_before(c, ref);
    }
    ++doc_->edits;
    return at(placed);
}

XmlNode XmlNode::append_child(const XmlNode& child) { return insert_before(child, XmlNode()); }

XmlNode XmlNode::remove_child(const XmlNode& child) {
    if (empty() || child.empty() || child.doc_ != doc_ || child.node().parent() != node()) return {};
    XmlNode kept = child.clone(true);
    node().remove_child(child.node());
    ++doc_->edits;
    return kept;
}

XmlNode XmlNode::find_child(std::u16string_view name) const {
    if (empty()) return {};
    for (pugi::xml_node c : node().children())
        if (at(c).name() == name) return at(c);
    return {};
}

XmlNode XmlNode::parent() const { return empty() ? XmlNode() : at(node().parent()); }

XmlNode XmlNode::new_element_child(std::u16string_view name) {
    if (empty() || name.empty()) return {};
    pugi::xml_node c = node().append_child(pugi::node_element);
    if (!c) return {};
    ++doc_->edits;
    c.set_name(utf8(name).c_str());
    return at(c);
}

XmlNode XmlNode::new_text_child(std::u16string_view text) {
    if (empty()) return {};
    pugi::xml_node c = node().append_child(pugi::node_pcdata);
    if (!c) return {};
    ++doc_->edits;
    c.set_value(utf8(text).c_str());
    return at(c);
}

XmlNode XmlNode::document_element() const { return empty() ? XmlNode() : at(doc_->document_element()); }

bool XmlNode::attribute(std::u16string_view name, std::u16string& value) const {
    if (empty()) return false;
    const std::string key = utf8(name);
    for (pugi::xml_attribute a : node().attributes())
        if (key == a.name()) {
            value = wide(a.value());
            return true;
        }
    return false;
}

bool XmlNode::set_attribute(std::u16string_view name, std::u16string_view value) {
    if (empty() || node().type() != pugi::node_element || name.empty()) return false;
    const std::string key = utf8(name);
    pugi::xml_attribute a = node().attribute(key.c_str());
    if (!a) a = node().append_attribute(key.c_str());
    return a.set_value(utf8(value).c_str());
}

std::vector<std::pair<std::u16string, std::u16string>> XmlNode::attributes() const {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    if (!empty())
        for (pugi::xml_attribute a : node().attributes()) out.emplace_back(wide(a.name()), wide(a.value()));
    return out;
}

void XmlNode::walk_from_current_edit() const {
    if (walk_.edit != doc_->edits) walk_ = {doc_->edits};
}

std::size_t XmlNode::child_count() const {
    if (empty()) return 0;
    walk_from_current_edit();
    if (walk_.count == SIZE_MAX) {
        walk_.count = 0;
        for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling()) ++walk_.count;
    }
    return walk_.count;
}

XmlNode XmlNode::child(std::size_t index) const {
    if (empty()) return {};
    walk_from_current_edit();
    // On from the child given last when it lies on the way, else from the first.
    const bool on = walk_.child && walk_.index <= index;
    pugi::xml_node c = on ? pugi::xml_node(walk_.child) : node().first_child();
    for (std::size_t i = on ? walk_.index : 0; i < index && c; ++i) c = c.next_sibling();
    pugi::xml_node_struct* const found = c.internal_object();
    if (!found) return {};
    walk_.index = index;
    walk_.child = found;
    return XmlNode(doc_, found);
}

std::u16string XmlNode::name() const {
    if (empty()) return {};
    const pugi::xml_node n = node();
    switch (n.type()) {
        case pugi::node_document:
            return u"#document";
        case pugi::node_pcdata:
            return u"#text";
        case pugi::node_cdata:
            return u"#cdata-section";
        case pugi::node_comment:
            return u"#comment";
        default:
            return wide(n.name());
    }
}

std::u16string XmlNode::text() const {
    if (empty()) return {};
    pugi::xml_node n = node();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
        return wide(n.value());
    std::string all;
    struct Texts : pugi::xml_tree_walker {
        std::string* out;
        bool for_each(pugi::xml_node& d) override {
            if (d.type() == pugi::node_pcdata || d.type() == pugi::node_cdata) *out += d.value();
            return true;
        }
    } walker;
    walker.out = &all;
    n.traverse(walker);
    return wide(all.c_str());
}

bool XmlNode::get_value(std::u16string_view child_name, std::int32_t& value) const {
    return number_value<std::int32_t>(*this, child_name, value, &parse_int<char16_t>);
}

bool XmlNode::get_value(std::u16string_view child_name, double& value) const {
    return number_value<double>(*this, child_name, value, &parse_double<char16_t>);
}

}  // namespace liba
