/*
 * Loads a compiled skin blob, either from the first .skin entry of a zip archive or from the file
 * itself, picks an integer scale for the screen, and answers property lookups by walking the
 * blob's search trees. A property is looked for on the named control, or on the form and its kind
 * chain, and then on the chain of the path's kind. Forms come in size variants: find_form picks
 * the largest one that fits and caches that choice by name. Language overrides rewrite a String
 * node's length word as a negative index into overrides_, and string_value resolves it.
 * apply_overrides runs after loading and again when translations change.
 */
#include "skinner/properties_impl.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "skinner/zip_file.h"
#include "utility/log.h"
#include "utility/os_file.h"
#include "utility/path_text.h"

namespace skinner {
namespace {

using namespace skin;

constexpr std::uint8_t kZipSignature[4] = {0x50, 0x4B, 0x03, 0x04};

// Each type's tree root is a word 4 bytes after the previous type's, e.g. type 2 reads
// kPropertyRoots + 8 of the element.
std::uint32_t tree_offset(PropertyType type) { return kPropertyRoots + 4 * std::uint32_t(type); }

// Truncated toward zero, and kept within a million pixels either way: far past any
// screen, and small enough that a position and a size a skin gives add up without
// overflow.
constexpr double kMaxScaled = 1000000;
std::int32_t scaled(std::int32_t value, double factor) {
    // e.g. 7 at factor 1.5 gives 10, and -7 gives -10.
    return std::int32_t(std::clamp(std::trunc(value * factor), -kMaxScaled, kMaxScaled));
}

bool starts_as_archive(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && std::equal(kZipSignature, kZipSignature + 4, bytes.begin());
}

}  // namespace

PropertiesImpl::PropertiesImpl(std::u16string_view language) : StringTranslator(language) {}

PropertiesImpl::PropertiesImpl(std::u16string_view skin_path, std::u16string_view language, Point screen)
    : StringTranslator(language), base_path_(skin_path) {
    // Loading comes first: has_header judges the blob that load leaves behind.
    load(skin_path);
    loaded_ = blob_.has_header();
    if (!loaded_) return;
    if (!(screen == Point{}) && blob_.word(kDesignSizes) != 0 && blob_.word(kDesignSizes + 4) != 0)
        choose_scale(screen);
    apply_overrides();
}

void PropertiesImpl::load(std::u16string_view path) {
    liba::ZipFile zip(path);
    archive_ = zip.share_index();
    // The first entry with the skin extension wins. A short read is logged, and the bytes that did
    // arrive are kept.
    for (std::u16string_view name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
        if (!os::has_extension(name, u"skin")) continue;
        std::vector<std::uint8_t> bytes(zip.size());
        const std::uint32_t got = zip.read(bytes.data(), std::uint32_t(bytes.size()));
        if (got < bytes.size()) os::Log::instance() << u"Error: skin [" << path << u"] failed to load from archive\n";
        bytes.resize(got);
        blob_ = SkinBlob(std::move(bytes));
        return;
    }
    // With no skin entry in the archive, the path is read as a plain file.
    os::File file(path, os::File::kRead);
    std::vector<std::uint8_t> bytes(file.size());
    const std::uint32_t got = file.read(bytes.data(), std::uint32_t(bytes.size()));
    if (!file.good() || got < bytes.size()) os::Log::instance() << u"Error: skin [" << path << u"] failed to load\n";
    bytes.resize(got);
    // An archive without a stored skin entry is no skin, whatever its bytes say.
    if (starts_as_archive(bytes)) bytes.clear();
    blob_ = SkinBlob(std::move(bytes));
}

void PropertiesImpl::choose_scale(Point screen) {
    const std::int64_t w = screen.x, h = screen.y;
    auto design = [&](int i) { return Point{blob_.word(kDesignSizes + 8 * i), blob_.word(kDesignSizes + 8 * i + 4)}; };
    // Exact matches come first, the smallest multiplier first, e.g. a 240×320 design on a 480×640
    // screen sets scale 2. The products are taken in 64 bits.
    for (int x = 1; x <= 4; ++x)
        for (int i = 0; i < 16; ++i)
            if (std::int64_t(design(i).x) * x == w && std::int64_t(design(i).y) * x == h) {
                scale_ = x;
                return;
            }
    // Otherwise the size that leaves the least unused, a column of width costing a
    // whole screen height; 64 bits, so no design size can overflow the penalty.
    std::int64_t best = (w + 1) * h;
    for (int x = 1; x <= 4; ++x)
        for (int i = 0; i < 16; ++i) {
            const std::int64_t dw = w - x * std::int64_t(design(i).x), dh = h - x * std::int64_t(design(i).y);
            // Both leftovers must be non-negative. e.g. on 480×640 at ×2, a 240×300 design costs
            // 40 and a 200×320 design costs 80 × 640, so the first wins.
            if (dw * h >= 0 && dh >= 0 && dw * h + dh < best) {
                best = dw * h + dh;
                scale_ = x;
            }
        }
}

std::uint32_t PropertiesImpl::find_on_node(std::uint32_t element, PropertyType type,
                                           std::u16string_view property) const {
    // Each top-level lookup gets a fresh step budget.
    std::size_t steps = blob_.max_steps();
    return find_on_node(element, type, property, steps);
}

std::uint32_t PropertiesImpl::find_on_node(std::uint32_t element, PropertyType type, std::u16string_view property,
                                           std::size_t& steps) const {
    if (element == 0) return 0;
    const std::uint32_t node = blob_.find_in_tree(std::uint32_t(blob_.word(element + tree_offset(type))), property,
                                                  kNodeSize, steps);
    // The node must fit in the blob with its payload: one value word for Integer, two for Point,
    // three for Color, and for text types the header plus 2 bytes per UTF-16 unit in the length
    // word. A negative length, meaning an override, counts as none. A node that doesn't fit counts
    // as not found.
    std::uint64_t size = kText;
    switch (type) {
        case PropertyType::Integer:
            size = kValue + 4;
            break;
        case PropertyType::Point:
            size = kValue + 8;
            break;
        case PropertyType::Color:
            size = kValue + 12;
            break;
        default:
            size = kText + 2 * std::uint64_t(std::max(0, blob_.word(node + kValue)));
            break;
    }
    return node != 0 && blob_.fits(node, size) ? node : 0;
}

std::uint32_t PropertiesImpl::find_on_chain(std::uint32_t element, PropertyType type,
                                            std::u16string_view property) const {
    std::size_t steps = blob_.max_steps();
    // Each element along the kind links, and each tree step inside find_on_node, draws on the same
    // budget, so a cycle of kind links still ends.
    while (element != 0 && steps > 0) {
        --steps;
        if (const std::uint32_t node = find_on_node(element, type, property, steps)) return node;
        element = blob_.link(element + kKindLink, kElementSize);
    }
    return 0;
}

std::uint32_t PropertiesImpl::find_in_tree_with_exception(std::uint32_t root, std::u16string_view name,
                                                          std::uint32_t size) {
    const std::uint32_t node = blob_.find_in_tree(root, name, size);
    if (node == 0) os::fatal_error(u"find_in_tree_with_exception", name);
    return node;
}

std::uint32_t PropertiesImpl::control_node(std::uint32_t form, std::u16string_view control) const {
    return blob_.find_in_tree(std::uint32_t(blob_.word(form + kControlsRoot)), control, kControlSize);
}

std::uint32_t PropertiesImpl::kind_node(std::u16string_view kind) {
    return find_in_tree_with_exception(std::uint32_t(blob_.word(kKindsRoot)), kind, kElementSize);
}

// A control named like its form means the form, searched along its kind chain. Any other control
// is searched on its own node only. A missing form or control is fatal. After that the path's kind
// chain is searched, and an empty kind means not found.
std::uint32_t PropertiesImpl::find_property(PropertyType type, const PropertyPath& path) {
    // Controls of a container without a form (a panel without template) have only
    // their kind: an empty name would match every form.
    if (!path.form.empty()) {
        const std::uint32_t form = find_form_with_exception(path.form);
        if (!path.control.empty() && path.control == path.form) {
            if (const std::uint32_t node = find_on_chain(form, type, path.property)) return node;
        } else if (!path.control.empty()) {
            const std::uint32_t control = control_node(form, path.control);
            if (control == 0) os::fatal_error(u"find_in_tree_with_exception", path.control);
            if (const std::uint32_t node = find_on_node(control, type, path.property)) return node;
        }
    }
    if (path.kind.empty()) return 0;
    return find_on_chain(kind_node(path.kind), type, path.property);
}

std::optional<std::int32_t> PropertiesImpl::get_int(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::Integer, path);
    if (node == 0) return std::nullopt;
    return blob_.word(node + kValue);
}

std::optional<Point> PropertiesImpl::get_point(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::Point, path);
    if (node == 0) return std::nullopt;
    return Point{blob_.word(node + kValue), blob_.word(node + kValue + 4)};
}

std::u16string PropertiesImpl::string_value(std::uint32_t node) const {
    const std::int32_t length = blob_.word(node + kValue);
    // A non-negative length means the text lies in the blob. A negative one is an override index,
    // and an index past the list gives empty text.
    if (length >= 0) return blob_.text(node);
    const std::uint64_t index = std::uint64_t(-std::int64_t(length));
    return index < overrides_.size() ? overrides_[index] : std::u16string();
}

std::optional<std::u16string> PropertiesImpl::get_text(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::String, path);
    if (node == 0) return std::nullopt;
    return string_value(node);
}

std::optional<Color> PropertiesImpl::get_color(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::Color, path);
    if (node == 0) return std::nullopt;
    // Each channel has its own word, cut to 8 bits. Alpha is always opaque.
    return Color{std::uint8_t(blob_.word(node + kValue)), std::uint8_t(blob_.word(node + kValue + 4)),
                 std::uint8_t(blob_.word(node + kValue + 8)), 255};
}

std::optional<std::u16string> PropertiesImpl::get_picture_text(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::Picture, path);
    if (node == 0) return std::nullopt;
    // The text is read straight from the blob. Picture and font nodes are never rewritten by
    // apply_overrides, which patches String nodes only.
    return blob_.text(node);
}

std::optional<std::u16string> PropertiesImpl::get_font_text(const PropertyPath& path) {
    const std::uint32_t node = find_property(PropertyType::Font, path);
    if (node == 0) return std::nullopt;
    return blob_.text(node);
}

Point PropertiesImpl::variant_size(std::uint32_t node) const {
    // Size is looked up along the node's kind chain and then scaled. Without one, the size is {0,
    // 0}.
    const std::uint32_t size = find_on_chain(node, PropertyType::Point, u"Size");
    return scale_point(size ? Point{blob_.word(size + kValue), blob_.word(size + kValue + 4)} : Point{});
}

std::uint32_t PropertiesImpl::find_form(std::u16string_view name) {
    if (!loaded_) return 0;
    // The choice is cached for a name even when it found nothing, until choose_form_again clears
    // the flag.
    if (form_chosen_ && name == form_name_) return form_;
    form_ = 0;
    form_size_ = {};
    form_name_ = name;
    form_chosen_ = true;
    // Pre-order: a node, then its smaller subtree, then its larger one. The walk visits
    // no more nodes than the blob can hold, so a looping tree ends too.
    std::vector<std::uint32_t> pending{blob_.link(kFormsRoot, kFormSize)};
    for (std::size_t steps = blob_.max_steps(); !pending.empty() && steps > 0; --steps) {
        const std::uint32_t node = pending.back();
        pending.pop_back();
        // A node outside the blob is skipped along with both its subtrees.
        if (node == 0 || !blob_.fits(node, blob_.form_size(node))) continue;
        pending.push_back(blob_.link(node + kLarger, kFormSize));
        pending.push_back(blob_.link(node + kSmaller, kFormSize));
        // Any form whose name begins with `name` is a candidate variant.
        if (!blob_.name(node).starts_with(name)) continue;
        const Point size = variant_size(node);
        const std::uint32_t devices_node = find_on_chain(node, PropertyType::String, u"Devices");
        const std::uint32_t fullscreen_node = find_on_chain(node, PropertyType::Integer, u"Fullscreen");
        const std::u16string devices = devices_node ? string_value(devices_node) : std::u16string();
        const bool fullscreen = fullscreen_node && blob_.word(fullscreen_node + kValue) != 0;
        const Point available = fullscreen ? screen_size() : get_workarea(false).size;
        // Devices lists S for Smartphones and P for other devices. An empty or missing list admits
        // both.
        if (!devices.empty() && devices.find(is_smartphone() ? u'S' : u'P') == std::u16string::npos) continue;
        // A variant must fit the available area and be at least as large in both dimensions as the
        // best so far. On ties the later one in the walk wins. e.g. with 240×294 available, a
        // 240×294 variant is taken and a 240×320 one is not.
        if (size.x <= available.x && size.y <= available.y && size.x >= form_size_.x && size.y >= form_size_.y) {
            form_ = node;
            form_size_ = size;
        }
    }
    return form_;
}

std::uint32_t PropertiesImpl::choose_form_again(std::u16string_view form, std::uint32_t kept) {
    form_chosen_ = false;
    // A fresh choice is forced. A kept node is used only when no variant fits now and the kept
    // node still lies within the blob.
    if (find_form(form) != 0 || kept == 0 || !blob_.fits(kept, blob_.form_size(kept))) return form_;
    // No variant fits the work area now: the form keeps the one it shows.
    form_ = kept;
    form_size_ = variant_size(kept);
    return form_;
}

std::uint32_t PropertiesImpl::find_form_with_exception(std::u16string_view form) {
    const std::uint32_t node = find_form(form);
    if (node == 0) os::fatal_error(u"find_in_tree_with_exception2", form);
    return node;
}

std::u16string PropertiesImpl::get_control_kind(std::u16string_view form, std::u16string_view control) {
    if (form.empty()) return {};
    const std::uint32_t form_node = find_form_with_exception(form);
    std::uint32_t element = form_node;
    // A control named like the form stands for the form itself.
    if (control != form) {
        element = control_node(form_node, control);
        if (element == 0) os::fatal_error(u"find_in_tree_with_exception", control);
    }
    const std::uint32_t kind = blob_.link(element + kKindLink, kElementSize);
    return kind ? blob_.name(kind) : std::u16string();
}

std::int32_t PropertiesImpl::get_control_count(std::u16string_view form) {
    return blob_.word(find_form_with_exception(form) + kControlCount);
}

PropertiesImpl::ControlEntry PropertiesImpl::get_control_entry(std::u16string_view form, std::int32_t index) {
    const std::uint32_t form_node = find_form_with_exception(form);
    // An index out of range gives an empty entry. Control records follow the form header one after
    // another, kControlSize bytes apart.
    if (index < 0 || index >= blob_.word(form_node + kControlCount)) return {};
    const std::uint32_t record = form_node + kFormSize + kControlSize * std::uint32_t(index);
    const std::uint32_t kind = blob_.link(record + kKindLink, kElementSize);
    return {blob_.name(record), blob_.name(record + kTypeName), kind ? blob_.name(kind) : std::u16string()};
}

// Keys read prefix.name.rest, with "form" or "kind" as the prefix in any case. For forms, rest is
// either Property or Control.Property, e.g. "Form.Main.Ok.Text" targets property Text of control
// Ok on form Main. Form names match exactly here, not by variant. Keys with fewer than two dots
// are skipped.
void PropertiesImpl::apply_overrides() {
    overrides_.clear();
    overrides_.reserve(entries().size() + 1);
    // Slot 0 stays empty, so the first override gets index 1 and length word -1. A negative length
    // never means 0.
    overrides_.emplace_back();
    if (!loaded_) return;
    for (const auto& [key, text] : entries()) {
        const std::size_t first = key.find(u'.');
        const std::size_t second = first == std::u16string::npos ? first : key.find(u'.', first + 1);
        if (second == std::u16string::npos) continue;
        const std::u16string prefix = liba::to_lower(std::u16string_view(key).substr(0, first));
        const std::u16string_view name = std::u16string_view(key).substr(first + 1, second - first - 1);
        const std::u16string_view rest = std::u16string_view(key).substr(second + 1);
        std::uint32_t node = 0;
        if (prefix == u"form") {
            std::uint32_t form = blob_.find_in_tree(std::uint32_t(blob_.word(kFormsRoot)), name, kFormSize);
            if (form != 0 && !blob_.fits(form, blob_.form_size(form))) form = 0;
            const std::size_t third = rest.find(u'.');
            if (form != 0 && third != std::u16string_view::npos)
                node = find_on_node(control_node(form, rest.substr(0, third)), PropertyType::String,
                                    rest.substr(third + 1));
            else
                node = find_on_node(form, PropertyType::String, rest);
        } else if (prefix == u"kind") {
            node = find_on_node(blob_.find_in_tree(std::uint32_t(blob_.word(kKindsRoot)), name, kElementSize),
                                PropertyType::String, rest);
        }
        if (node == 0) continue;
        // e.g. the third override stored patches the length word to -3, and string_value reads
        // overrides_[3].
        blob_.set_word(node + kValue, -std::int32_t(overrides_.size()));
        overrides_.push_back(text);
    }
}

Point PropertiesImpl::scale_point(Point p) const { return {scaled(p.x, scale_), scaled(p.y, scale_)}; }

// Truncated like scaling, e.g. 21 at scale 2 gives 10.
Point PropertiesImpl::unscale_point(Point p) const { return {scaled(p.x, 1 / scale_), scaled(p.y, 1 / scale_)}; }

}  // namespace skinner
