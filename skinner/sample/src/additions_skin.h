// The sample skin's form "Additions": a volume slider, a text field, a picture that
// exists only as a PNG file beside the skin, and a list button over two coloured pages
// (its template "ListPages"), a tab header over three pages ("TabPages", its strip of
// kind "TabStrip").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "skinwriter/skin_writer.h"

namespace skinsample {

std::vector<skinwriter::SkinWriter::Form> additions_forms();
std::vector<skinwriter::SkinWriter::Element> additions_kinds();
// The form's pictures (archive path, BMP bytes).
std::vector<std::pair<std::string, std::string>> additions_pictures();
// img\pic.png: 20 x 20 red.
std::string additions_png();

}  // namespace skinsample
