/*
 * Properties is the public face of a skin. It owns a PropertiesImpl, replaces it when the skin is
 * reset, and passes typed lookups on to it, returning the caller's fallback where the skin has no
 * value. Points and scaled integers go through the impl's scale factor, and pictures and fonts are
 * built from their description text with the skin's base path and scale. After a reset or a
 * language load, every live form bound to this Properties is laid out again. live_forms is the
 * per-process registry of forms that refresh_skin walks.
 */
#include "skinner/properties.h"

#include <algorithm>

#include "ce/process_local.h"

namespace skinner {

namespace {

constexpr ce::ProcessLocal<std::vector<SkinnedForm*>> kLiveForms;

}  // namespace

std::vector<SkinnedForm*>& live_forms() { return kLiveForms.get(); }

// Built with just an empty language, so no skin file is read.
Properties::Properties() : impl_(std::make_unique<PropertiesImpl>(u"")) {}

void Properties::reset_impl(std::u16string_view skin_path, std::u16string_view language, Point screen) {
    // The new impl is in place before the forms are laid out again, so their lookups read the new
    // skin.
    impl_ = std::make_unique<PropertiesImpl>(skin_path, language, screen);
    refresh_skin();
}

void Properties::refresh_skin() {
    // A form's layout may create or close forms: the list is walked as it was, passing
    // by forms gone meanwhile.
    const std::vector<SkinnedForm*> forms = live_forms();
    for (SkinnedForm* form : forms) {
        const auto& live = live_forms();
        // A form must still be registered and must still use this Properties. Another form's
        // layout may have closed it, leaving its pointer in the copy dangling.
        if (std::find(live.begin(), live.end(), form) != live.end() && form->properties_handle() == this)
            form->layout();
    }
}

bool Properties::load_language(std::u16string_view path) {
    // If parsing fails, nothing changes and no form is laid out again. On success the overrides
    // are rebuilt before layout, so forms read the new texts.
    if (!impl_->parse(path)) return false;
    impl_->apply_overrides();
    refresh_skin();
    return true;
}

Color Properties::get_color(const PropertyPath& path, Color fallback) {
    return impl_->get_color(path).value_or(fallback);
}

std::u16string Properties::get_text(const PropertyPath& path, std::u16string_view fallback) {
    return impl_->get_text(path).value_or(std::u16string(fallback));
}

std::int32_t Properties::get_int(const PropertyPath& path, std::int32_t fallback) {
    return impl_->get_int(path).value_or(fallback);
}

std::int32_t Properties::get_scaled_int(const PropertyPath& path, std::int32_t fallback) {
    const auto value = impl_->get_int(path);
    // The integer is scaled as the x of a point, e.g. 10 at scale 2 gives 20. The fallback comes
    // back unscaled.
    return value ? impl_->scale_point({*value, 0}).x : fallback;
}

Point Properties::get_scaled_point(const PropertyPath& path, Point fallback) {
    const auto value = impl_->get_point(path);
    return value ? impl_->scale_point(*value) : fallback;
}

}  // namespace skinner

namespace skinner {

Picture Properties::get_picture(const PropertyPath& path, const Picture& fallback) {
    const auto text = impl_->get_picture_text(path);
    // The fallback comes back as given. A found description is resolved against the skin's base
    // path at its scale.
    if (!text) return fallback;
    Picture picture;
    picture.set_from_description(*text, impl_->base_path(), impl_->scale());
    return picture;
}

Font Properties::get_font(const PropertyPath& path, const Font& fallback) {
    const auto text = impl_->get_font_text(path);
    return text ? Font(*text, impl_->scale()) : fallback;
}

}  // namespace skinner
