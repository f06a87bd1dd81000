// The commands of the device host.
#include <iostream>

#include "ce/text.h"
#include "host.h"

namespace host {

std::string help_text() {
    return "usage: keyloom-device [--root DIR] [--virtual-clock] COMMAND ARGS...\n"
           "       keyloom-device [--root DIR] [--virtual-clock] --script FILE|-\n"
           "commands:\n"
           "  start PATH [ARGS...]   start a program of the device\n"
           "  wait MS                let MS device-clock milliseconds pass\n"
           "  echo TEXT              print TEXT\n"
           "  trace                  print the whole trace so far\n"
           "  quit                   end the script\n";
}

bool Host::run(const std::vector<std::string>& words) {
    device_->wait_idle();
    const std::string& cmd = words[0];
    if (cmd == "echo") {
        std::string text;
        for (size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
        out_ << text << "\n";
        return true;
    }
    if (cmd == "start" && words.size() >= 2) {
        std::string args;
        for (size_t i = 2; i < words.size(); ++i) args += (i > 2 ? " " : "") + words[i];
        bool ok = device_->start(ce::from_utf8(words[1]), ce::from_utf8(args)) != 0;
        device_->wait_idle();
        return ok;
    }
    if (cmd == "wait" && words.size() == 2) {
        device_->advance(std::stoull(words[1]));
        return true;
    }
    if (cmd == "trace") {
        for (const auto& line : device_->trace_lines()) out_ << line << "\n";
        return true;
    }
    err_ << "unknown command or bad arguments: " << cmd << "\n";
    return false;
}

}  // namespace host
