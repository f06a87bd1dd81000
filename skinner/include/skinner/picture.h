// Skin pictures: a description text ("AX AY BX BY CX CY DX DY MODE FILE") read into a
// frame over a decoded bitmap shared through a per-process cache, one entry per file,
// skin and scale; and a control's look, a picture with a font and a text colour.
#pragma once

#include <string>
#include <string_view>

#include "skinner/canvas.h"
#include "skinner/font.h"
#include "skinner/nine_part.h"
#include "skinner/picture_rep.h"

namespace skinner {

struct PictureEntry;
class Properties;

class Picture {
public:
    Picture() = default;
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    // False, and the handle unchanged, when the text does not hold four points and a
    // file name. A handle without a bitmap yet takes the cache's entry for the file.
    bool set_from_description(std::u16string_view description, std::u16string_view base_path, double scale);

    // None when empty or when the file did not load.
    const PictureRep* get_rep() const;
    void draw(Canvas& canvas, Point position, Point size) const;
    // True everywhere for a picture that did not load.
    bool is_transparent_at(Point point, Point position, Point size) const;
    Point get_natural_size() const;
    // The borders, which never stretch.
    Point get_min_size() const;
    const Frame& frame() const { return frame_; }
    // The file the description named; empty for an empty handle.
    std::u16string_view name() const;

private:
    PictureEntry* entry_ = nullptr;
    Frame frame_;
};

struct ControlLook {
    Picture picture;
    Font font;
    Color color;

    // Where the skin has the property `name` (on `path`'s control, form or kind), the
    // look takes it; else the fallback's, or an empty picture, the default font and
    // black. False when the skin names a picture that does not load.
    bool load(Properties& properties, PropertyPath path, std::u16string_view name, const ControlLook* fallback);
};

}  // namespace skinner
