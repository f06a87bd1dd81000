/*
 * Runs the device host as a forked child wired to three pipes and collects its standard output and
 * error into strings. write feeds its standard input; pump reads whichever pipe is ready before a
 * deadline; wait_for_line pumps until a whole matching line appears past the last match; finish
 * closes standard input, drains both pipes and reaps the child. Writes must come before finish,
 * which closes the input for good. run_host does that whole sequence for one run.
 */
#include "child_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kltest {

// When a pipe cannot be made, pid_ and every descriptor stay -1: write then does nothing and
// finish returns -1.
ChildHost::ChildHost(const std::vector<std::string>& args, ChildOptions options) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the executed program; the dup2 copies onto 0,
    // 1 and 2 lose that flag and so survive execv.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return;
    std::vector<std::string> words = {KL_DEVICE_HOST};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (options.file_size_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            rlimit limit{rlim_t(options.file_size_limit), rlim_t(options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The group is set before the user, because once the user is no longer root it cannot
        // change its group. Status 126 marks a failed switch and 127 a failed execv.
        if (options.uid && (::setgid(options.uid) != 0 || ::setuid(options.uid) != 0)) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
}

ChildHost::~ChildHost() {
    if (pid_ > 0) {
        kill_now();
        finish(std::chrono::seconds(10));
    }
    for (int fd : {in_, out_fd_, err_fd_})
        if (fd >= 0) ::close(fd);
}

void ChildHost::write(const std::string& text) {
    std::size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
}

bool ChildHost::pump(std::chrono::steady_clock::time_point until) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || (out_fd_ < 0 && err_fd_ < 0)) return false;
    // A signal that interrupts poll counts as progress, so the caller polls again.
    if (::poll(fds, 2, int(left.count())) <= 0) return errno == EINTR;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? out_fd_ : err_fd_;
        if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of file or a read error closes that pipe and marks it -1, so later calls skip it.
        if (n <= 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        (i == 0 ? out_ : err_).append(buffer, std::size_t(n));
        any = true;
    }
    // Stays true while either pipe is open, so callers pump until both close or the deadline
    // passes.
    return any || out_fd_ >= 0 || err_fd_ >= 0;
}

bool ChildHost::wait_for_line(const std::string& line, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::size_t at = out_.find(line + "\n", scanned_);
        while (at != std::string::npos && at > 0 && out_[at - 1] != '\n') at = out_.find(line + "\n", at + 1);
        if (at != std::string::npos) {
            scanned_ = at + line.size() + 1;
            return true;
        }
        if (!pump(until)) return false;
    }
}

void ChildHost::kill_now() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int ChildHost::finish(std::chrono::milliseconds timeout) {
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Both pipes are drained before waiting, so no output is lost and a child writing into a full
    // pipe is never left blocked.
    while (pump(until)) {
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) ::usleep(1000);
    if (done != pid_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    // Reported as a shell does: the exit code, or 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

HostRun run_host(const std::vector<std::string>& args, const std::string& script, ChildOptions options) {
    ChildHost child(args, options);
    child.write(script);
    const int status = child.finish();
    return {status, child.out(), child.err()};
}

}  // namespace kltest
