#include "devicehost/host.h"

#include "skinsample/skinsample.h"
#include "suite/install.h"
#include "toolset_host/toolset_host.h"

#include <iostream>

#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/standins.h"
#include "ce/system.h"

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
        } else if (ch == '#') {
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
    return words;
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

Host::Host(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    ce::DeviceConfig config;
    config.root = options_.root;
    config.virtual_clock = options_.virtual_clock;
    config.sync_writes = options_.sync_writes;
    config.one_core = options_.one_core;
    config.auto_advance = false;  // time moves only where the commands move it
    config.report = [this](const std::string& message, bool failure) {
        std::lock_guard lk(out_mu_);
        err_ << "keyloom-device: " << message << "\n" << std::flush;
        save_failed_ = save_failed_ || failure;
    };
    device_ = std::make_unique<ce::Device>(config);
    device_->set_trace_sink([this](const std::string& line) { print(line); });
    ce::standins::boot(*device_);
    suite::install(*device_);
    install_companions(*device_);
    skinsample::install(*device_);
    kltest::install_toolset_host(*device_);
}

Host::~Host() { finish(); }

bool Host::finish() {
    if (device_) {
        device_->wait_idle();
        if (ce::answer_all_message_boxes(*device_) > 0) device_->wait_idle();
        ce::end_all_processes(*device_);
        device_->shutdown();
        device_->set_trace_sink(nullptr);
        device_.reset();
    }
    std::lock_guard lk(out_mu_);
    return !save_failed_;
}

void Host::print(const std::string& line) {
    std::lock_guard lk(out_mu_);
    out_ << line << "\n" << std::flush;
}

bool Host::fail(const std::string& message) {
    std::lock_guard lk(out_mu_);
    err_ << message << "\n" << std::flush;
    return false;
}

bool Host::run_script(std::istream& in) {
    bool ok = true;
    std::string line;
    while (std::getline(in, line)) {
        auto words = split_words(line);
        if (words.empty()) continue;
        if (words[0] == "quit") break;
        ok = run(words) && ok;
    }
    return ok;
}

}  // namespace host
