// Boot, persistence and the handle table of the registry.
#include "registry/registry_area.h"

#include <cerrno>

#include "kernel/core.h"
#include "kernel/durable_file.h"
#include "registry/registry_file.h"

namespace ce {
namespace {

DWORD current_pid() {
    Thread* t = this_thread_or_null();
    return t && t->process ? t->process->pid : 0;
}

}  // namespace

RegistryArea::RegistryArea(Device& device) : device_(device), store_(device, device.config().root) {}

void RegistryArea::boot() {
    std::call_once(booted_, [this] {
        std::lock_guard order(save_mu_);
        RegistryTree tree;
        store_.load(tree);
        tree.shrink_to_fit();
        std::lock_guard lk(mu_);
        tree_ = std::move(tree);
    });
}

bool RegistryArea::cut(bool whole) {
    if (!store_.writable()) {
        log_.clear();
        return false;
    }
    if (whole || store_.outgrown()) {
        // Room for the whole text at once, a little more than the files hold now: a
        // large tree's text copied as it grows would need twice its size for a moment.
        const std::size_t room = store_.expected_size();
        base_ = format_registry_file(tree_, store_.new_generation(), room + room / 8);
        log_.clear();
        lines_.clear();
        return true;
    }
    if (!log_.empty()) lines_ += log_.take();
    return base_ || !lines_.empty();
}

int RegistryArea::write() {
    std::lock_guard order(save_mu_);
    std::optional<std::string> base;
    std::string lines;
    {
        std::lock_guard lk(mu_);
        base.swap(base_);
        lines.swap(lines_);
    }
    if (!base && lines.empty()) return 0;
    int error = base ? store_.compact(*base) : 0;
    if (!error && !lines.empty()) error = store_.append(lines);
    if (error) {
        // Kept for the next idle point, before what was cut since; a whole tree cut
        // since holds all of it.
        std::lock_guard lk(mu_);
        if (!base_) {
            if (base && store_.writable()) base_ = std::move(base);
            lines_ = lines + lines_;
        }
    }
    note_write(error);
    return error;
}

void RegistryArea::note_write(int error) {
    if (!error) {
        failing_ = false;
    } else if (!failing_) {
        failing_ = true;
        device_.report("registry-save-failed",
                       "registry changes could not be written to " + store_.file().parent_path().string() + ": " +
                           durable::error_text(error),
                       true);
    }
}

std::function<void()> RegistryArea::on_idle() {
    std::lock_guard lk(mu_);
    if (!cut(false)) return {};
    return [this] { write(); };
}

void RegistryArea::on_shutdown() {
    boot();
    std::lock_guard order(save_mu_);
    std::lock_guard lk(mu_);
    if (!store_.behind() && log_.empty() && lines_.empty() && !base_) return;
    if (!store_.writable()) return;
    // The whole tree, its text written as it is made: a large tree's text held whole
    // beside it would be the device's peak. What was waiting is all in the tree.
    const int error = store_.compact(tree_);
    if (!error) {
        log_.clear();
        lines_.clear();
        base_.reset();
    }
    note_write(error);
}

void RegistryArea::on_process_end(Process& process) {
    std::lock_guard lk(mu_);
    std::erase_if(open_, [&](const auto& e) { return e.second.owner_pid == process.pid; });
    forget_last_key();
}

std::size_t RegistryArea::open_handle_count() {
    std::lock_guard lk(mu_);
    return open_.size();
}

LONG RegistryArea::resolve(HKEY key, RegNode*& node) {
    node = tree_.root(key);
    if (!node) {
        if (last_node_ && key == last_key_) {
            node = last_node_;
        } else {
            auto it = open_.find(key);
            if (it == open_.end()) return ERROR_INVALID_HANDLE;
            node = it->second.node.get();
            last_key_ = key;
            last_node_ = node;
        }
    }
    return node->deleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

void RegistryArea::forget_last_key() { last_node_ = nullptr; }

HKEY RegistryArea::add_handle(HKEY value, RegNode& node) {
    open_.emplace(value, OpenKey{NodeRef(&node), current_pid()});
    return value;
}

RegistryArea* current_registry() {
    Device* device = Device::current();
    return device ? device->core().registry : nullptr;
}

}  // namespace ce
