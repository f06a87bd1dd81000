// The catalogue behind the Buttons page's action combo: "<None>" as entry 0, the
// installed programs as scanned, every built-in action kind, and the voice recorder.
#pragma once

#include "engine/app_catalogue.h"

namespace padkit {

// The voice recorder's shortcut; its entry is offered whether or not the file exists.
inline constexpr char16_t kRecordLink[] = u"\\Windows\\AppButtons\\Record.lnk";

engine::AppCatalogue MakeActionCatalogue();

}  // namespace padkit
