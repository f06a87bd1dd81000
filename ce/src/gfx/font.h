// Fonts: the faces programs ask for, opened through FreeType from the device's font
// folder, with their metrics, text measurement and anti-aliased drawing.
//
// Programs name the faces of their platform ("Tahoma", "Courier New", ...); a fixed
// substitution table maps each to a face that is present (sans, monospaced or serif,
// bold for weights of 600 and more); the sans faces are a condensed cut, whose
// advances come close to those the programs' dialogs were laid out for. Italic and
// bold that have no face of their own are synthesized by slanting and thickening the
// outlines.
#pragma once

#include <compare>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "gfx/geometry.h"
#include "gfx/raster.h"
#include "gfx/surface.h"

namespace ce::gfx {

struct FontKey {
    std::u16string face;  // as the program names it; empty for the system face
    // As programs give it: > 0 the cell height (ascent + descent), < 0 the character
    // height (cell less internal leading), 0 the system font's size.
    int height = 0;
    int weight = 400;  // 100 .. 900; 400 regular, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

// A font's measures in pixels, as the platform reports them.
struct TextMetrics {
    int height = 0;  // ascent + descent: the line's height
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;  // height less the character height
    int external_leading = 0;  // spacing the face suggests between lines
    int ave_char_width = 0;
    int max_char_width = 0;
    int weight = 400;
    bool italic = false;
    bool underlined = false;
    bool struck_out = false;
    bool fixed_pitch = false;
};

class FontLibrary;

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontKey& key() const { return key_; }
    const TextMetrics& metrics() const { return metrics_; }
    // The file the face was opened from (after substitution).
    const std::filesystem::path& file() const { return file_; }

    // The text's extent: the sum of its characters' advances by the line height.
    Size measure(std::u16string_view text) const;

    // Draws one line with its cell's top-left corner at (x, y): the background as
    // the context says (opaque fills the cell), then the characters blended in the
    // text colour, underline and strike-out. Returns the width drawn.
    int draw(Surface& dst, int x, int y, std::u16string_view text, const DrawContext& ctx) const;

private:
    friend class FontCache;
    struct Face;
    struct Glyph;
    Font(FontKey key, std::shared_ptr<FontLibrary> library, std::filesystem::path file, bool synthetic_bold,
         bool synthetic_italic);
    bool ok() const { return face_ != nullptr; }
    const Glyph& glyph(char32_t c) const;
    void blend(Surface& dst, int x, int y, const Glyph& g, Pixel color, const DrawContext& ctx) const;

    FontKey key_;
    std::shared_ptr<FontLibrary> library_;
    std::filesystem::path file_;
    std::unique_ptr<Face> face_;
    TextMetrics metrics_;
    int underline_offset_ = 0, underline_thickness_ = 1, strikeout_offset_ = 0;  // from the baseline, down
};

// The fonts opened so far, by key. Safe to share between threads.
class FontCache {
public:
    explicit FontCache(std::filesystem::path font_folder = "/usr/share/fonts/truetype/dejavu");
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for the key, opened on first use; null only when neither a face file
    // of the substitution table nor the regular cut of the plain sans can be opened
    // from the font folder.
    std::shared_ptr<const Font> get(const FontKey& key);

    // The face file a program's face name stands for (the table), e.g. "Tahoma",
    // bold -> "DejaVuSansCondensed-Bold.ttf".
    static std::string substitute(std::u16string_view face, bool bold, bool italic);

private:
    std::filesystem::path folder_;
    std::shared_ptr<FontLibrary> library_;
    std::mutex mutex_;
    std::map<FontKey, std::shared_ptr<const Font>> fonts_;
};

}  // namespace ce::gfx
