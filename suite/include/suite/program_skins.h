// The skins of the suite's skinned programs, made here from pictures drawn in code.
#pragma once

#include <string>

namespace suite {

// timeglance.skin: the clock's face, hands and labels as a stored archive.
std::string timeglance_skin();
// taskhop.skin: the switcher's list of tasks with its pictures.
std::string taskhop_skin();

}  // namespace suite
