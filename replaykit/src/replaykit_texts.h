// The recorder's own texts, shown as they stand.
#pragma once

inline constexpr char16_t kCaption[] = u"Replaykit 1.4";
inline constexpr char16_t kPromptText[] = u"Complete necessary set up operations and press Ok";
inline constexpr char16_t kNamePrompt[] = u"Enter new macros name here:";
inline constexpr char16_t kDefaultName[] = u"New macros";
inline constexpr char16_t kOverwriteQuestion[] = u"This macros name already exists. Overwrite?";
