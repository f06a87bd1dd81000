// The skinned programs' language texts: a key → text map filled from .lng files
// (UTF-16 after an FF FE mark, else 8-bit text in the device's code page). The
// property tree derives from it to override skin texts.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace liba {

class StringTranslator {
public:
    // Reads STEM.lng, then STEM + language + .lng, STEM being the program's own path
    // without its extension. Missing files add nothing.
    explicit StringTranslator(std::u16string_view language);
    virtual ~StringTranslator() = default;

    // Adds one file's entries, later keys replacing earlier ones; false when the file
    // does not open.
    bool parse(std::u16string_view path);
    // Adds the entries of a text already read.
    void parse_text(std::u16string_view text);
    std::u16string translate(std::u16string_view key, std::u16string_view fallback) const;

    const std::map<std::u16string, std::u16string, std::less<>>& entries() const { return entries_; }
    const std::u16string& language() const { return language_; }

private:
    std::map<std::u16string, std::u16string, std::less<>> entries_;
    std::u16string language_;
};

}  // namespace liba
