// What the program's pages share: resource and control ids, the texts of the
// language table with their built-in English, and the program's folder.
#pragma once

#include <string>

#include "ce/types.h"
#include "utility/language_table.h"

namespace keyloom {

inline constexpr int kMainTemplate = 134;
inline constexpr int kLanguagesTemplate = 138;
inline constexpr int kLogoBitmap = 129;
inline constexpr int kLogoWidth = 42;
inline constexpr int kLogoHeight = 37;

inline constexpr int kLinkId = 1000;
inline constexpr int kSwitchId = 1001;

// HKLM: the interface language of every deliverable.
inline constexpr char16_t kLanguageKey[] = u"SOFTWARE\\KORU\\Keyloom";
inline constexpr char16_t kLanguageValue[] = u"Lang";
inline constexpr char16_t kDefaultLanguage[] = u"English";
// "Lang" is read with this byte limit, terminator included, so a language's name has
// at most kLanguageMaxLength characters.
inline constexpr ce::DWORD kLanguageReadBytes = 260;
inline constexpr std::size_t kLanguageMaxLength = kLanguageReadBytes / 2 - 1;

inline constexpr char16_t kWebAddress[] = u"http://www.koru.example";

// The text under `key` in the program's language table, else `english`.
inline std::u16string Text(const char16_t* key, const char16_t* english) {
    return LanguageTable::instance().lookup(key, english);
}
inline std::u16string AppName() { return Text(u"IDS_APP_NAME", u"Keyloom"); }

// The folder of the running program's file, without a trailing "\".
std::u16string ProgramFolder();

// The header picture: a .bmp file's bytes, kLogoWidth x kLogoHeight.
std::vector<std::uint8_t> LogoBitmapBytes();

}  // namespace keyloom
