#include "devicehost/host.h"

#include "skinsample/skinsample.h"
#include "suite/install.h"
#include "toolset_host/toolset_host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/standins.h"
#include "ce/system.h"

namespace host {

std::vector<std::string> split_words(const std::string& line, bool* unclosed) {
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
        } else if (ch == '#' && !in_word) {
            break;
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
    if (unclosed) *unclosed = quote != 0;
    return words;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// The tool family installed beside the suite: its install folder is the suite's, so
// the tool-set page starts the suite's own buttons.exe. Its companion programs are not
// the suite's; they only start and end here, so their starts show in the trace.
constexpr char16_t kToolFamilyKey[] = u"SOFTWARE\\Apps\\KORU Ondo. Toolnest";
constexpr char16_t kToolFamilyFolder[] = u"\\Program Files\\KORU\\Keyloom";

void install_companions(ce::Device& device) {
    for (const char16_t* name : {u"portside.exe", u"minimize.exe"}) {
        ce::ProgramImage image;
        image.entry = [](ce::Instance, std::u16string_view, int) { return 0; };
        device.install_program(std::u16string(kToolFamilyFolder) + u"\\" + name, std::move(image));
    }
    ce::HostScope scope(device);
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kToolFamilyKey, 0, &key) != ce::ERROR_SUCCESS) return;
    ce::DWORD size = 0;
    if (ce::reg_query_value_ex(key, u"InstallDir", nullptr, nullptr, &size) != ce::ERROR_SUCCESS) {
        const std::u16string folder(kToolFamilyFolder);
        ce::reg_set_value_ex(key, u"InstallDir", ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(folder.c_str()),
                             ce::DWORD((folder.size() + 1) * 2));
    }
    ce::reg_close_key(key);
}

}  // namespace

std::span<const Platform> platforms() {
    using enum ce::PlatformProfile::Platform;
    static constexpr Platform kPlatforms[] = {
        {"pocketpc3", PocketPC, 3, 0, 11171, 240, 320},
        {"pocketpc4", PocketPC, 4, 20, 14053, 240, 320},
        {"pocketpc5", PocketPC, 5, 1, 1700, 240, 320},
        {"smartphone", Smartphone, 5, 1, 1700, 176, 220},
    };
    return kPlatforms;
}

const Platform* find_platform(std::string_view name) {
    for (const Platform& p : platforms())
        if (name == p.name) return &p;
    return nullptr;
}

Host::Host(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), folder_(options_.root, options_.platform) {
    ce::DeviceConfig config;
    config.root = options_.root;
    const Platform& platform = folder_.platform();
    config.profile.platform = platform.type;
    config.profile.os_major = platform.os_major;
    config.profile.os_minor = platform.os_minor;
    config.profile.os_build = platform.os_build;
    config.profile.screen_width = platform.screen_width;
    config.profile.screen_height = platform.screen_height;
    config.keep_trace = false;  // the host keeps its own tail
    config.virtual_clock = options_.virtual_clock;
    config.sync_writes = options_.sync_writes;
    config.one_core = options_.one_core;
    config.auto_advance = false;  // time moves only where the commands move it
    config.report = [this](const std::string& message, bool failure) {
        std::lock_guard lk(out_mu_);
        err_ << "keyloom-device: " << message << "\n" << std::flush;
        save_failed_ = save_failed_ || failure;
    };
    config.trace_sink = [this](const std::string& line) { keep_trace_line(line); };
    device_ = std::make_unique<ce::Device>(config);
    ce::standins::boot(*device_);
    suite::install(*device_);
    install_companions(*device_);
    skinsample::install(*device_);
    host::install_toolset_host(*device_);
}

Host::~Host() { finish(); }

bool Host::finish() {
    bool ok = true;
    if (device_) {
        device_->wait_idle();
        // What still waits for an answer is answered first, so a set-up that asked can end.
        if (ce::answer_all_message_boxes(*device_) > 0) device_->wait_idle();
        // The answers left are the last ones scripted.
        const std::size_t unused = std::min(ce::unused_answers(*device_), scripted_answers_.size());
        for (std::size_t i = scripted_answers_.size() - unused; i < scripted_answers_.size(); ++i)
            ok = fail(scripted_answers_[i]);
        scripted_answers_.clear();
        ce::end_all_processes(*device_);
        device_->shutdown();
        device_->set_trace_sink(nullptr);
        device_.reset();
    }
    std::lock_guard lk(out_mu_);
    return ok && !save_failed_ && (out_error_ == 0 || out_error_ == EPIPE);
}

void Host::scripted_answer(const std::string& unused_message) { scripted_answers_.push_back(where_ + unused_message); }

void Host::print(const std::string& line) {
    std::lock_guard lk(out_mu_);
    write_out(line);
}

void Host::write_out(const std::string& line) {
    errno = 0;
    out_ << line << "\n" << std::flush;
    if (out_ || out_error_) return;
    // A reader that went away (head) chose to stop; anything else loses what the run
    // prints, which the run's status then tells. The run itself goes on.
    out_error_ = errno ? errno : EIO;
    if (out_error_ != EPIPE)
        err_ << "keyloom-device: the output could not be written: " << std::strerror(out_error_) << "\n" << std::flush;
}

void Host::keep_trace_line(const std::string& line) {
    std::lock_guard lk(out_mu_);
    write_out(line);
    if (trace_tail_.size() == kTraceTail) {
        trace_tail_.pop_front();
        ++trace_dropped_;
    }
    trace_tail_.push_back(line);
}

std::pair<std::vector<std::string>, std::uint64_t> Host::trace_tail() {
    std::lock_guard lk(out_mu_);
    return {{trace_tail_.begin(), trace_tail_.end()}, trace_dropped_};
}

bool Host::fail(const std::string& message) {
    std::lock_guard lk(out_mu_);
    err_ << where_ << message << "\n" << std::flush;
    return false;
}

namespace {

// Reads the next line of at most kScriptLineLimit bytes into `line`; false at the end of
// the input and for a longer line (`too_long` then tells).
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    for (int ch; (ch = in.get()) != std::char_traits<char>::eof();) {
        if (ch == '\n') return true;
        if (line.size() == kScriptLineLimit) {
            too_long = true;
            return false;
        }
        line += char(ch);
    }
    return !line.empty();
}

}  // namespace

bool Host::run_script(std::istream& in, const std::string& name) {
    bool ok = true;
    std::string line;
    bool too_long = false;
    int number = 1;
    for (; read_line(in, line, too_long); ++number) {
        std::string_view command = trimmed(line);
        // An editor's mark of UTF-8 text before the first line.
        if (number == 1 && command.starts_with("\xEF\xBB\xBF")) command = trimmed(command.substr(3));
        const bool expect_failure = command.starts_with("! ");
        if (expect_failure) command.remove_prefix(2);
        bool unclosed = false;
        const auto words = split_words(std::string(command), &unclosed);
        if (words.empty()) continue;
        where_ = name + ":" + std::to_string(number) + ": ";
        if (words[0] == "quit") {
            // Ending the script always succeeds.
            if (expect_failure) ok = fail("expected to fail, but succeeded: " + std::string(command));
            where_.clear();
            break;
        }
        // Quotes mean nothing to a command that takes its line as written (echo).
        const Command* known = find_command(words);
        if (unclosed && !(known && known->verbatim)) {
            ok = fail("unclosed quote: " + std::string(command));
        } else {
            const bool done = dispatch(words, command);
            if (expect_failure && done)
                ok = fail("expected to fail, but succeeded: " + std::string(command));
            else if (!expect_failure)
                ok = done && ok;
        }
        where_.clear();
    }
    if (too_long) {
        where_ = name + ":" + std::to_string(number) + ": ";
        ok = fail("the line is longer than " + std::to_string(kScriptLineLimit) + " bytes; the script ends here");
        where_.clear();
    }
    return ok;
}

}  // namespace host
