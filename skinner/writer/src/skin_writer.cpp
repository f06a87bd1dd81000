/*
 * Lays out a skin as one little-endian byte image: a 200-byte header (the skin's name, the roots
 * of the form and kind trees, and up to 16 design sizes), then fixed-size kind and form records,
 * then one node per property. Builder::run assigns every offset in a single pass through reserve,
 * which only moves forward, and links each group of sibling nodes into a name-ordered binary tree.
 * Builder::bytes then writes the header and every node at its offset. layout and bytes each build
 * afresh from the same SkinWriter, so the offsets in layout's path map are the ones bytes writes.
 */
#include "skinwriter/skin_writer.h"

#include <algorithm>
#include <functional>

namespace skinwriter {
namespace {

// Indexed by the type number property_tree receives; the order matches the six tree roots
// element_body writes after the kind link.
constexpr const char* kTypeNames[6] = {"int", "point", "string", "picture", "color", "font"};

// Keeps one char per UTF-16 unit, so only ASCII names keep their text in path keys.
std::string narrow_ascii(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Rounds up to a multiple of 4 (382 becomes 384), so each reservation starts word-aligned.
std::uint32_t aligned(std::uint64_t n) { return std::uint32_t((n + 3) & ~std::uint64_t(3)); }

// One node to write: where it goes, its name and its type-specific bytes.
struct Node {
    std::uint32_t offset = 0;
    std::u16string name;
    // Offsets of the children in the name tree; 0 means none, which cannot clash with a node
    // because nodes start at 200.
    std::uint32_t smaller = 0, larger = 0;
    std::string body;  // bytes from 72 on
};

class Builder {
public:
    explicit Builder(const SkinWriter& skin) : skin_(skin) {}

    void run() {
        // The 72 bytes of header fields plus 16 design sizes of 8 bytes each end at 200, where the
        // first node goes.
        next_ = 200;
        // Kinds first: every element's kind link points at them.
        for (const auto& kind : skin_.kinds) kind_offsets_[kind.name] = reserve(100);
        std::vector<std::uint32_t> kind_nodes;
        for (const auto& kind : skin_.kinds)
            kind_nodes.push_back(element(kind, "kind:" + narrow_ascii(kind.name), kind_offsets_[kind.name], 100));
        std::vector<std::uint32_t> form_nodes;
        for (const auto& form : skin_.forms) form_nodes.push_back(add_form(form));
        // Trees are balanced only after every node exists, since balance sets the smaller and
        // larger links of nodes already stored in nodes_.
        kinds_root_ = balance(kind_nodes);
        forms_root_ = balance(form_nodes);
    }

    std::string bytes() const {
        // Zero-filled, so alignment padding, unused design-size slots and name bytes past the name
        // stay 0.
        std::string out(next_, '\0');
        put_name(out, 0, skin_.name);
        put_word(out, 64, std::int32_t(forms_root_));
        put_word(out, 68, std::int32_t(kinds_root_));
        for (std::size_t i = 0; i < skin_.design_sizes.size() && i < 16; ++i) {
            put_word(out, std::uint32_t(72 + 8 * i), skin_.design_sizes[i].first);
            put_word(out, std::uint32_t(76 + 8 * i), skin_.design_sizes[i].second);
        }
        for (const auto& [offset, node] : nodes_) {
            put_name(out, offset, node.name);
            put_word(out, offset + 64, std::int32_t(node.smaller));
            put_word(out, offset + 68, std::int32_t(node.larger));
            // Each body fits its reservation: element bodies were resized to it, and property
            // nodes reserved exactly 72 bytes plus their body.
            out.replace(offset + 72, node.body.size(), node.body);
        }
        return out;
    }

    std::map<std::string, std::uint32_t> paths;

private:
    static void put_name(std::string& out, std::uint32_t at, const std::u16string& name) {
        // A name is stored as up to 32 UTF-16 units, low byte first, in 64 bytes; longer names are
        // cut.
        for (std::size_t i = 0; i < name.size() && i < 32; ++i) {
            out[at + 2 * i] = char(name[i] & 0xFF);
            out[at + 2 * i + 1] = char(name[i] >> 8);
        }
    }
    static void append_word(std::string& body, std::int32_t v) {
        for (int i = 0; i < 4; ++i) body += char(std::uint32_t(v) >> (8 * i) & 0xFF);
    }
    static void append_text(std::string& body, const std::u16string& text) {
        append_word(body, std::int32_t(text.size()));
        for (char16_t c : text) {
            body += char(c & 0xFF);
            body += char(c >> 8);
        }
    }

    std::uint32_t reserve(std::uint64_t size) {
        const std::uint32_t at = next_;
        next_ = aligned(next_ + size);
        return at;
    }

    // Links sorted nodes into a balanced tree; returns its root.
    std::uint32_t balance(std::vector<std::uint32_t> offsets) {
        std::sort(offsets.begin(), offsets.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return nodes_[a].name < nodes_[b].name; });
        // Recursive halving: for five sorted names A to E, C is the root, B (with smaller A) its
        // smaller child and E (with smaller D) its larger child, so depth stays about log2 of the
        // count.
        std::function<std::uint32_t(std::size_t, std::size_t)> link = [&](std::size_t lo,
                                                                          std::size_t hi) -> std::uint32_t {
            if (lo >= hi) return 0;
            const std::size_t mid = lo + (hi - lo) / 2;
            Node& node = nodes_[offsets[mid]];
            node.smaller = link(lo, mid);
            node.larger = link(mid + 1, hi);
            return node.offset;
        };
        return link(0, offsets.size());
    }

    // Writes one node per map entry in key order, records each under a path such as
    // form:Main/watch#point:Position, and returns the tree root, or 0 for an empty map. A 3-unit
    // string makes a 10-byte body (count word plus 6 bytes), so an 82-byte reservation.
    template <class Map, class Write>
    std::uint32_t property_tree(const Map& map, const std::string& path, int type, Write write) {
        std::vector<std::uint32_t> offsets;
        for (const auto& [name, value] : map) {
            std::string body;
            write(body, value);
            const std::uint32_t at = reserve(72 + body.size());
            nodes_[at] = Node{at, name, 0, 0, body};
            paths[path + "#" + kTypeNames[type] + ":" + narrow_ascii(name)] = at;
            offsets.push_back(at);
        }
        return balance(offsets);
    }

    // The 28 bytes from 72 to 99 of an element; its property nodes are laid out now.
    std::string element_body(const SkinWriter::Element& e, const std::string& path) {
        const auto& p = e.properties;
        std::string body;
        // An element naming a kind absent from skin_.kinds makes at() throw std::out_of_range; an
        // empty kind writes 0.
        append_word(body, std::int32_t(e.kind.empty() ? 0 : kind_offsets_.at(e.kind)));
        append_word(body, std::int32_t(property_tree(p.ints, path, 0,
                                                     [](std::string& b, std::int32_t v) { append_word(b, v); })));
        append_word(body, std::int32_t(property_tree(p.points, path, 1, [](std::string& b, const auto& v) {
                        append_word(b, v.first);
                        append_word(b, v.second);
                    })));
        append_word(body, std::int32_t(property_tree(p.strings, path, 2, append_text)));
        append_word(body, std::int32_t(property_tree(p.pictures, path, 3, append_text)));
        append_word(body, std::int32_t(property_tree(p.colors, path, 4, [](std::string& b, const auto& v) {
                        for (std::int32_t c : v) append_word(b, c);
                    })));
        append_word(body, std::int32_t(property_tree(p.fonts, path, 5, append_text)));
        return body;
    }

    std::uint32_t element(const SkinWriter::Element& e, const std::string& path, std::uint32_t at, std::uint32_t size) {
        paths[path] = at;
        nodes_[at] = Node{at, e.name, 0, 0, element_body(e, path)};
        // Pads to the record size given: 28 body bytes for a kind, 92 for a control, whose bytes
        // 28 to 91 then hold its type name.
        nodes_[at].body.resize(size - 72, '\0');
        return at;
    }

    std::uint32_t add_form(const SkinWriter::Form& form) {
        // 108 bytes for the form (header, 28-byte element body, control-tree root and control
        // count) followed by one 164-byte record per control, all reserved before any property
        // node so the records sit right after the form.
        const std::uint32_t at = reserve(108 + 164 * std::uint64_t(form.controls.size()));
        const std::string path = "form:" + narrow_ascii(form.name);
        std::string body = element_body(form, path);
        std::vector<std::uint32_t> controls;
        for (std::size_t i = 0; i < form.controls.size(); ++i) {
            const SkinWriter::Control& c = form.controls[i];
            const std::uint32_t record = at + 108 + 164 * std::uint32_t(i);
            element(c, path + "/" + narrow_ascii(c.name), record, 164);
            std::string type(64, '\0');
            for (std::size_t k = 0; k < c.type.size() && k < 32; ++k) {
                type[2 * k] = char(c.type[k] & 0xFF);
                type[2 * k + 1] = char(c.type[k] >> 8);
            }
            // The type name goes at body offset 28, node offset 100, after the element body; like
            // put_name it keeps at most 32 units.
            nodes_[record].body.replace(28, 64, type);
            controls.push_back(record);
        }
        // Control records are linked by name into their own tree, whose root the form's body holds
        // after its element fields.
        append_word(body, std::int32_t(balance(controls)));
        append_word(body, std::int32_t(form.controls.size()));
        paths[path] = at;
        nodes_[at] = Node{at, form.name, 0, 0, body};
        return at;
    }

    const SkinWriter& skin_;
    std::uint32_t next_ = 200;
    std::uint32_t forms_root_ = 0, kinds_root_ = 0;
    std::map<std::u16string, std::uint32_t> kind_offsets_;
    std::map<std::uint32_t, Node> nodes_;
};

}  // namespace

void put_word(std::string& bytes, std::uint32_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = char(std::uint32_t(value) >> (8 * i) & 0xFF);
}

// Returns the offset of each form, control, kind and property by path; these are the same offsets
// bytes() writes.
std::map<std::string, std::uint32_t> SkinWriter::layout() const {
    Builder b(*this);
    b.run();
    return b.paths;
}

std::string SkinWriter::bytes() const {
    Builder b(*this);
    b.run();
    return b.bytes();
}

}  // namespace skinwriter
