// The handle through which forms and controls reach the loaded skin. A reload through
// the handle replaces the skin for everyone who holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skinner/font.h"
#include "skinner/picture.h"
#include "skinner/properties_impl.h"

namespace skinner {

class Properties;

// A form laid out from a skin. Forms are in live_forms() while they live, so that a new
// skin or language reaches each of them.
class SkinnedForm {
public:
    virtual Properties* properties_handle() const = 0;
    // Rereads every property and places the form again.
    virtual void layout() = 0;

protected:
    ~SkinnedForm() = default;
};
// This process's live forms, in creation order.
std::vector<SkinnedForm*>& live_forms();

class Properties {
public:
    // No skin yet: the program's own language texts, scale 1.
    Properties();

    void reset_impl(std::u16string_view skin_path, std::u16string_view language, Point screen);
    void load(std::u16string_view skin_path, Point screen) { reset_impl(skin_path, u"", screen); }
    // Adds a .lng file's texts and applies them to the skin; false when it does not open.
    bool load_language(std::u16string_view path);
    bool is_loaded() const { return impl_->is_loaded(); }
    PropertiesImpl& impl() { return *impl_; }
    double scale() const { return impl_->scale(); }

    // Each answers the property found from (kind, control, form, property), else the
    // default as given.
    Color get_color(const PropertyPath& path, Color fallback = {});
    std::u16string get_text(const PropertyPath& path, std::u16string_view fallback = {});
    std::int32_t get_int(const PropertyPath& path, std::int32_t fallback = 0);
    std::int32_t get_scaled_int(const PropertyPath& path, std::int32_t fallback = 0);
    Point get_scaled_point(const PropertyPath& path, Point fallback = {});
    // The picture the description names, from the skin's archive or folder, at its scale.
    Picture get_picture(const PropertyPath& path, const Picture& fallback = {});
    Font get_font(const PropertyPath& path, const Font& fallback);

    // Lays out again every live form that uses this handle.
    void refresh_skin();

    std::u16string get_control_kind(std::u16string_view form, std::u16string_view control) {
        return impl_->get_control_kind(form, control);
    }
    std::int32_t get_control_count(std::u16string_view form) { return impl_->get_control_count(form); }
    PropertiesImpl::ControlEntry get_control_entry(std::u16string_view form, std::int32_t index) {
        return impl_->get_control_entry(form, index);
    }
    Point scale_point(Point p) const { return impl_->scale_point(p); }
    Point unscale_point(Point p) const { return impl_->unscale_point(p); }

private:
    std::unique_ptr<PropertiesImpl> impl_;
};

}  // namespace skinner
