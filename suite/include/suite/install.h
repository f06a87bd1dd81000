// Installing the suite on a booted device, as the platform's installers would leave
// it: buttons.exe, keyloom.exe, starboard.exe and English.lng in the install folder, the
// control-panel and set-up DLLs in \Windows, the macro recorder in its own folder, "InstallDir"
// under HKLM SOFTWARE\Apps\KORU Keyloom and SOFTWARE\Apps\KORU Replaykit, and "Lang"
// under HKLM SOFTWARE\KORU\Keyloom. Registry values already there are
// kept, so a device keeps the user's choices across boots; one the programs cannot read
// (another type, empty, too long) is written anew.
#pragma once

#include <string>

#include "ce/device.h"

namespace suite {

inline constexpr char16_t kEnglishFile[] = u"English.lng";
inline constexpr char16_t kEnglish[] = u"English";

// Call on every boot, from a host thread.
void install(ce::Device& device);

// The English texts of the suite's programs as a .lng file's bytes.
std::string EnglishLanguageFile();

}  // namespace suite
