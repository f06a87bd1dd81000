#include "host.h"

#include <iostream>
#include <sstream>

namespace host {

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool in_word = false;
    char quote = 0;
    for (char ch : line) {
        if (quote) {
            if (ch == quote)
                quote = 0;
            else
                cur += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            in_word = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (in_word) words.push_back(cur);
            cur.clear();
            in_word = false;
        } else {
            cur += ch;
            in_word = true;
        }
    }
    if (in_word) words.push_back(cur);
    return words;
}

Host::Host(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    ce::DeviceConfig config;
    config.root = options_.root;
    config.virtual_clock = options_.virtual_clock;
    config.auto_advance = false;
    device_ = std::make_unique<ce::Device>(config);
    device_->set_trace_sink([this](const std::string& line) { out_ << line << "\n" << std::flush; });
}

Host::~Host() { device_->shutdown(); }

bool Host::run_script(std::istream& in) {
    bool ok = true;
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        auto words = split_words(hash == std::string::npos ? line : line.substr(0, hash));
        if (words.empty()) continue;
        if (words[0] == "quit") break;
        ok = run(words) && ok;
    }
    return ok;
}

}  // namespace host
