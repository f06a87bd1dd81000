// The skins of the suite's skinned programs, made here from pictures drawn in code.
#pragma once

#include <string>

namespace suite {

// timeglance.skin: the clock's face, hands and labels as a stored archive.
std::string timeglance_skin();

}  // namespace suite
