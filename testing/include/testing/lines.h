// Lines of text that emulated threads write down and the test's thread takes.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kltest {

class Lines {
public:
    void add(std::string line) {
        std::lock_guard lk(mu_);
        lines_.push_back(std::move(line));
    }
    // What was written so far, which is then forgotten.
    std::vector<std::string> take() {
        std::lock_guard lk(mu_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mu_;
    std::vector<std::string> lines_;
};

}  // namespace kltest
