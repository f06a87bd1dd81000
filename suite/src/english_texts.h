// The suite's English texts by language key: what English.lng holds. The programs
// carry the same texts as their built-in defaults; the file lets a translator start
// from a complete list.
#pragma once

#include <span>

namespace suite {

struct LanguageText {
    const char16_t* key;
    const char16_t* text;
};

std::span<const LanguageText> EnglishTexts();

}  // namespace suite
