// The framework's own key codes, which controls and containers receive, and their
// translation from the platform's virtual keys.
#pragma once

#include "ce/types.h"

namespace skinner {

namespace key {
inline constexpr int kShift = 1, kControl = 2, kAlt = 3;
inline constexpr int kLeft = 4, kRight = 5, kUp = 6, kDown = 7;
inline constexpr int kEscape = 8, kEnter = 9, kSpace = 10, kBackspace = 11;
inline constexpr int kDelete = 12, kInsert = 13, kHome = 14, kEnd = 15, kPageDown = 16, kPageUp = 17;
inline constexpr int kTab = 18, kApplications = 19;
inline constexpr int kA = 20;       // to 45 for Z
inline constexpr int kDigit0 = 46;  // to 55 for 9
}  // namespace key

// 0 for a virtual key the framework does not know.
int translate_key(ce::UINT virtual_key);
// Whether Shift, Control or Alt (framework codes 1 to 3) is held now; false for any
// other code.
bool is_key_held(int key);

}  // namespace skinner
