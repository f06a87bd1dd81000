// Seeds from the stories: each story runs on a fresh device, and what it leaves behind
// (the registry, its journal, the attribute store, shortcuts, language files, skins,
// macros, exchange files, pictures, the suite's settings) feeds the targets that read it.
#pragma once

#include <filesystem>

namespace fuzzseeds {

// Runs every *.kls of `stories` and writes the files found into `out`/<target>/, each
// named by its content so that a file many stories leave is kept once.
void story_seeds(const std::filesystem::path& stories, const std::filesystem::path& out);

}  // namespace fuzzseeds
