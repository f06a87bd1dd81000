// The device host as a child process, as a user runs it: arguments, a script fed to
// its standard input as the test goes, its output read line by line, its exit status,
// and a kill at a chosen moment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kltest {

struct ChildOptions {
    uid_t uid = 0;                   // run as this user when not 0 (the test runs as root)
    long long file_size_limit = -1;  // RLIMIT_FSIZE in bytes; -1 leaves it
};

class ChildHost {
public:
    // Starts keyloom-device with `args`; its standard input stays open for write().
    explicit ChildHost(const std::vector<std::string>& args, ChildOptions options = {});
    ~ChildHost();  // kills a child still running
    ChildHost(const ChildHost&) = delete;
    ChildHost& operator=(const ChildHost&) = delete;

    void write(const std::string& text);
    // Reads standard output until a line equal to `line`; false on timeout or end.
    bool wait_for_line(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void kill_now();  // SIGKILL
    // Closes standard input, reads everything and waits: the exit code, or 128 + the
    // signal that ended it; -1 when it did not end within `timeout` (then killed).
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(120));

    pid_t pid() const { return pid_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool pump(std::chrono::steady_clock::time_point until);

    pid_t pid_ = -1;
    int in_ = -1, out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
    std::size_t scanned_ = 0;
};

// Runs the host to its end with `script` as standard input.
struct HostRun {
    int status;
    std::string out, err;
};
HostRun run_host(const std::vector<std::string>& args, const std::string& script = "", ChildOptions options = {});

}  // namespace kltest
