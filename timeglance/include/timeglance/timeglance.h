// timeglance.exe, the pop-up clock: an analog face with the time and date over what
// the screen showed when it started, closed by any key or by another program coming
// forward.
#pragma once

#include <memory>

#include "ce/device.h"
#include "skinner/form.h"
#include "skinner/stopwatch.h"

namespace timeglance {

inline constexpr char16_t kFolder[] = u"\\Program Files\\KORU\\timeglance";
inline constexpr char16_t kProgramPath[] = u"\\Program Files\\KORU\\timeglance\\timeglance.exe";
inline constexpr char16_t kSkinFile[] = u"timeglance.skin";

ce::ProgramImage image();

// The clock's form "Main" on a loaded skin; its paints log the seconds `stopwatch`
// has run.
std::unique_ptr<skinner::Form> make_main_form(skinner::Properties& properties, const skinner::Stopwatch& stopwatch);

}  // namespace timeglance
