/*
 * Shares decoded pictures among Picture handles through a process-local cache keyed by scale, file
 * name and base path. Each entry owns one PictureRep and counts the handles using it: take adds a
 * use and builds the rep on first use, release drops one and erases the entry at zero. A Picture
 * also holds its own frame, parsed and scaled by set_from_description, so handles sharing a bitmap
 * can cut it differently. ControlLook loads a picture, font and colour from properties, each
 * falling back to another look's.
 */
#include "skinner/picture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "ce/process_local.h"
#include "skinner/properties.h"
#include "utility/conversions.h"

namespace skinner {

namespace {

// Ordered by scale first, so one file at two scales is two entries.
struct PictureKey {
    double scale;
    std::u16string name, base_path;
    bool operator<(const PictureKey& o) const {
        return std::tie(scale, name, base_path) < std::tie(o.scale, o.name, o.base_path);
    }
};

}  // namespace

// The entry keeps its key so release can erase it by that key; uses counts the handles pointing at
// it.
struct PictureEntry {
    PictureKey key;
    std::unique_ptr<PictureRep> rep;
    int uses = 0;
};

namespace {

using PictureCache = std::map<PictureKey, PictureEntry>;
constexpr ce::ProcessLocal<PictureCache> kPictures;

// An entry is made and cached even when its picture fails to load; get_rep checks is_loaded for
// that.
PictureEntry* take(const PictureKey& key) {
    PictureCache& cache = kPictures.get();
    auto found = cache.find(key);
    if (found == cache.end()) {
        auto rep = std::make_unique<PictureRep>(key.name, key.base_path, key.scale);
        found = cache.emplace(key, PictureEntry{key, std::move(rep), 0}).first;
    }
    ++found->second.uses;
    return &found->second;
}

void release(PictureEntry* entry) {
    // Erasing destroys the rep and its bitmaps. A null entry is ignored.
    if (entry && --entry->uses == 0) kPictures.get().erase(entry->key);
}

// Points far outside any picture mean nothing, and kept small they scale without
// overflow.
constexpr std::int32_t kMaxCoordinate = 1000000;

// Two integers make a point, each clamped: 2000000 becomes 1000000.
bool read_point(const char16_t*& at, const char16_t* end, Point& p) {
    std::int32_t x = 0, y = 0;
    at = liba::parse_int(at, end, x);
    if (!at) return false;
    at = liba::parse_int(at, end, y);
    if (!at) return false;
    p = {std::clamp(x, -kMaxCoordinate, kMaxCoordinate), std::clamp(y, -kMaxCoordinate, kMaxCoordinate)};
    return true;
}

const char16_t* skip_space(const char16_t* at, const char16_t* end) {
    while (at != end && liba::is_space(*at)) ++at;
    return at;
}

// Conversion truncates: 15 at scale 1.5 gives 22.
Point scaled(Point p, double scale) { return {std::int32_t(p.x * scale), std::int32_t(p.y * scale)}; }

}  // namespace

// A copy shares the entry and adds one use.
Picture::Picture(const Picture& other) : entry_(other.entry_), frame_(other.frame_) {
    if (entry_) ++entry_->uses;
}

Picture& Picture::operator=(const Picture& other) {
    // The new entry is taken before the old one goes, so assigning a picture to itself
    // (or to a handle sharing its entry) never frees the bitmap.
    PictureEntry* old = entry_;
    entry_ = other.entry_;
    if (entry_) ++entry_->uses;
    frame_ = other.frame_;
    release(old);
    return *this;
}

Picture::~Picture() { release(entry_); }

// The description is four points a, b, c and d, then a word, then the file name, which runs to the
// end and may hold spaces. The word and the name are both required: "0 0 4 4 5 5 9 9 s frame"
// stretches the middle of "frame". On failure the picture is left unchanged.
bool Picture::set_from_description(std::u16string_view description, std::u16string_view base_path, double scale) {
    const char16_t* at = description.data();
    const char16_t* const end = at + description.size();
    Frame f;
    if (!read_point(at, end, f.a) || !read_point(at, end, f.b) || !read_point(at, end, f.c) ||
        !read_point(at, end, f.d))
        return false;
    at = skip_space(at, end);
    const char16_t* word = at;
    while (at != end && !liba::is_space(*at)) ++at;
    // Only the first letter counts: s or S stretches, any other tiles.
    f.stretch = word == at || *word == u's' || *word == u'S';
    at = skip_space(at, end);
    if (at == end) return false;
    const std::u16string_view file(at, std::size_t(end - at));

    // A middle of one pixel stays one pixel at any scale.
    const bool one_pixel = f.c == Point{f.b.x + 1, f.b.y + 1};
    f.a = scaled(f.a, scale);
    f.b = scaled(f.b, scale);
    // At scale 1.5, b at (3,3) scales to (4,4); c at (4,4) would scale to (6,6), but stays one
    // pixel past b at (5,5).
    f.c = one_pixel ? Point{f.b.x + 1, f.b.y + 1} : scaled(f.c, scale);
    f.d = scaled(f.d, scale);
    frame_ = f;

    PictureKey key{scale, std::u16string(file), std::u16string(base_path)};
    // A new frame on the same file and scale keeps the entry. Otherwise the new entry is taken
    // before the old is released, as in assignment.
    if (!entry_ || entry_->key.name != key.name || entry_->key.base_path != key.base_path ||
        entry_->key.scale != scale) {
        PictureEntry* old = entry_;
        entry_ = take(key);
        release(old);
    }
    return true;
}

// Null both without an entry and when loading failed.
const PictureRep* Picture::get_rep() const { return entry_ && entry_->rep->is_loaded() ? entry_->rep.get() : nullptr; }

void Picture::draw(Canvas& canvas, Point position, Point size) const {
    if (const PictureRep* rep = get_rep())
        rep->draw(canvas, position, {position.x + size.x, position.y + size.y}, frame_);
}

bool Picture::is_transparent_at(Point point, Point position, Point size) const {
    const PictureRep* rep = get_rep();
    // A picture with no bitmap is transparent everywhere.
    return !rep || !rep->is_opaque(point, frame_, position, size);
}

std::u16string_view Picture::name() const {
    return entry_ ? std::u16string_view(entry_->key.name) : std::u16string_view();
}

// Natural size spans a to d; the minimum is the two borders alone. With a=0, b=4, c=5 and d=9,
// those are 9 and 8.
Point Picture::get_natural_size() const { return {frame_.d.x - frame_.a.x, frame_.d.y - frame_.a.y}; }

Point Picture::get_min_size() const {
    return {frame_.d.x - frame_.c.x + frame_.b.x - frame_.a.x, frame_.d.y - frame_.c.y + frame_.b.y - frame_.a.y};
}

// The result is false only when the property has picture text but no bitmap loads. Without text,
// the fallback's picture is kept, or an empty one. Font and colour fall back to the fallback's, or
// else to a font at the properties' scale and the colour 0,0,0,0.
bool ControlLook::load(Properties& properties, PropertyPath path, std::u16string_view name,
                       const ControlLook* fallback) {
    path.property = name;
    bool loaded = true;
    picture = fallback ? fallback->picture : Picture();
    if (const auto text = properties.impl().get_picture_text(path)) {
        picture = properties.get_picture(path);
        loaded = picture.get_rep() != nullptr;
    }
    font = properties.get_font(path, fallback ? fallback->font : Font(properties.scale()));
    color = properties.get_color(path, fallback ? fallback->color : Color{0, 0, 0, 0});
    return loaded;
}

}  // namespace skinner
