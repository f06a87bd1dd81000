// Every story in examples/ (the list the build found): NAME.kls runs on a fresh root with the virtual clock (as the
// platform its first line "# platform: NAME" names, else the default), ends with success, and what it prints
// (results, trace and errors, in order) must be NAME.out, line by line.
// KL_UPDATE_SCENARIOS=1 writes the .out files from what the scripts print instead.
#include "devicehost/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/device_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KL_SOURCE_DIR) / "examples";

// The stories of the folder as the build found them, comma-separated and sorted.
std::vector<std::string> scripts() {
    std::vector<std::string> names;
    std::istringstream list(KL_SCENARIOS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PrintsWhatItsOutFileSays) {
    std::ifstream script(kExamples / (GetParam() + ".kls"));
    ASSERT_TRUE(script);
    std::string first_line;
    std::getline(script, first_line);
    script.seekg(0);
    const std::string kPlatformLine = "# platform: ";
    host::Options options;
    if (first_line.starts_with(kPlatformLine)) options.platform = first_line.substr(kPlatformLine.size());
    kltest::TempDir dir;
    options.root = dir.path() / "device";
    options.virtual_clock = true;
    std::ostringstream printed;
    bool ok;
    // Host files a story writes (screenshots, exports) land in its own folder.
    const fs::path home = fs::current_path();
    fs::current_path(dir.path());
    {
        host::Host h(options, printed, printed);
        ok = h.run_script(script, GetParam() + ".kls");
        ok = h.finish() && ok;
    }
    fs::current_path(home);
    const fs::path expected_file = kExamples / (GetParam() + ".out");
    if (std::getenv("KL_UPDATE_SCENARIOS")) {
        std::ofstream(expected_file) << printed.str();
        GTEST_SKIP() << "wrote " << expected_file;
    }
    std::ifstream in(expected_file);
    ASSERT_TRUE(in) << "no " << expected_file << "; it would read:\n" << printed.str();
    std::stringstream expected;
    expected << in.rdbuf();
    const auto want = lines_of(expected.str()), got = lines_of(printed.str());
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "<end>";
        const std::string g = i < got.size() ? got[i] : "<end>";
        ASSERT_EQ(g, w) << GetParam() << ".out line " << i + 1;
    }
    EXPECT_TRUE(ok) << GetParam() << ".kls ended with a failure";
}

INSTANTIATE_TEST_SUITE_P(Examples, Scenario, ::testing::ValuesIn(scripts()), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
