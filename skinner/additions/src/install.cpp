#include "skinner/additions/install.h"

#include "skinner/additions/png_decoder.h"
#include "skinner/picture_rep.h"
#include "utility/path_text.h"

namespace skinner::additions {

namespace {

ce::HBITMAP png_image(std::u16string_view name, std::u16string_view base_path) {
    PngDecoder decoder;
    std::u16string file(name);
    file += u".png";
    decoder.read(os::join_path(os::path_directory(base_path), file));
    return to_dib_section(decoder);
}

}  // namespace

void install() { set_image_source(&png_image); }

}  // namespace skinner::additions
