/*
 * Installs a picture source that looks for "<name>.png" beside base_path. It lets the decoding
 * charge inspect the opened file, then decodes the file and returns it as a DIB section.
 */
#include "skinner/additions/install.h"

#include "skinner/additions/png_decoder.h"
#include "skinner/picture_rep.h"
#include "utility/os_file.h"
#include "utility/path_text.h"

namespace skinner::additions {

namespace {

ce::HBITMAP png_image(std::u16string_view name, std::u16string_view base_path, PictureCharge& decoding) {
    std::u16string file(name);
    file += u".png";
    const std::u16string path = os::join_path(os::path_directory(base_path), file);
    {
        os::File header(path, os::File::kRead);
        // The header file is scoped so it closes before the decoder opens the same path. A file
        // that is missing or refused by the charge yields 0.
        if (!header.good() || !charge_decoding(decoding, header)) return 0;
    }
    PngDecoder decoder;
    decoder.read(path);
    return to_dib_section(decoder);
}

}  // namespace

void install() { set_image_source(&png_image); }

}  // namespace skinner::additions
