#include "skinner/properties.h"

namespace skinner {

Properties::Properties() : impl_(std::make_unique<PropertiesImpl>(u"", u"", Point{})) {}

void Properties::reset_impl(std::u16string_view skin_path, std::u16string_view language, Point screen) {
    impl_ = std::make_unique<PropertiesImpl>(skin_path, language, screen);
}

bool Properties::load_language(std::u16string_view path) {
    if (!impl_->parse(path)) return false;
    impl_->apply_overrides();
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
    return value ? impl_->scale_point({*value, 0}).x : fallback;
}

Point Properties::get_scaled_point(const PropertyPath& path, Point fallback) {
    const auto value = impl_->get_point(path);
    return value ? impl_->scale_point(*value) : fallback;
}

}  // namespace skinner
