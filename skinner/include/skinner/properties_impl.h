// One loaded skin: the blob read from a skin archive or a bare skin file, the scale
// chosen for the screen, the form variant chosen for the work area, and the language
// texts that override skin strings. Forms and controls ask it through Properties.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skinner/platform.h"
#include "skinner/skin_blob.h"
#include "skinner/string_translator.h"

namespace liba {
struct ZipIndex;
}

namespace skinner {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// Where a lookup starts (see find_property).
struct PropertyPath {
    std::u16string_view kind, control, form, property;
};

class PropertiesImpl : public liba::StringTranslator {
public:
    // No skin: the language texts alone, scale 1.
    explicit PropertiesImpl(std::u16string_view language);
    // A screen of (0, 0) chooses no scale.
    PropertiesImpl(std::u16string_view skin_path, std::u16string_view language, Point screen);

    bool is_loaded() const { return loaded_; }
    double scale() const { return scale_; }
    const std::u16string& base_path() const { return base_path_; }

    // The property node: on the form itself (control == form), then its kinds; else
    // on the named control alone; then on the named kind and its parents.
    std::uint32_t find_property(PropertyType type, const PropertyPath& path);
    std::optional<std::int32_t> get_int(const PropertyPath& path);
    std::optional<Point> get_point(const PropertyPath& path);
    std::optional<std::u16string> get_text(const PropertyPath& path);
    std::optional<Color> get_color(const PropertyPath& path);
    // The texts of picture and font properties: a picture's description, a font's.
    std::optional<std::u16string> get_picture_text(const PropertyPath& path);
    std::optional<std::u16string> get_font_text(const PropertyPath& path);

    // The variant of `form` that fits the work area best; 0 when none fits.
    std::uint32_t find_form(std::u16string_view form);
    // Chooses `form`'s variant anew for the work area as it is now (a turned screen);
    // where none fits, `kept` (the variant shown) stays the choice.
    std::uint32_t choose_form_again(std::u16string_view form, std::uint32_t kept);
    // The same, but no fitting variant (or no skin) ends the program.
    std::uint32_t find_form_with_exception(std::u16string_view form);
    // The chosen variant's size, scaled.
    Point form_size() const { return form_size_; }
    std::u16string get_control_kind(std::u16string_view form, std::u16string_view control);
    std::int32_t get_control_count(std::u16string_view form);
    struct ControlEntry {
        std::u16string name, type, kind;
    };
    ControlEntry get_control_entry(std::u16string_view form, std::int32_t index);

    // Rereads the overrides from the translator's texts.
    void apply_overrides();
    Point scale_point(Point p) const;
    Point unscale_point(Point p) const;

private:
    void load(std::u16string_view path);
    void choose_scale(Point screen);
    // A node of `size` bytes by name, or the fatal report.
    std::uint32_t find_in_tree_with_exception(std::uint32_t root, std::u16string_view name, std::uint32_t size);
    // A property on an element and up its kind chain, in one walk of at most max_steps().
    std::uint32_t find_on_chain(std::uint32_t element, PropertyType type, std::u16string_view property) const;
    std::uint32_t find_on_node(std::uint32_t element, PropertyType type, std::u16string_view property) const;
    std::uint32_t find_on_node(std::uint32_t element, PropertyType type, std::u16string_view property,
                               std::size_t& steps) const;
    std::uint32_t kind_node(std::u16string_view kind);
    std::uint32_t control_node(std::uint32_t form, std::u16string_view control) const;
    std::u16string string_value(std::uint32_t node) const;
    // A form node's "Size", scaled.
    Point variant_size(std::uint32_t node) const;

    SkinBlob blob_;
    bool loaded_ = false;
    std::uint32_t form_ = 0;
    std::u16string form_name_;
    bool form_chosen_ = false;
    Point form_size_;
    std::vector<std::u16string> overrides_;
    std::u16string base_path_;
    // Kept while the skin is loaded, so that its pictures find their entries at once.
    std::shared_ptr<const liba::ZipIndex> archive_;
    double scale_ = 1.0;
};

}  // namespace skinner
