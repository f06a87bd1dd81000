// A control for the framework's tests that writes down what reaches it.
#pragma once

#include <string>
#include <vector>

#include "skinner/container.h"
#include "utility/codecs.h"

namespace skintest {

// Writes each focus, button, key, char and timer event to the caller's vector as "name event". The
// key and char handlers return takes_keys as their result.
class Probe : public skinner::Control {
public:
    // seen is held by reference, so the vector must outlive the probe.
    Probe(skinner::Container& container, std::u16string_view name, std::vector<std::string>& seen,
          bool takes_keys = false)
        : Control(container, name), seen_(seen), takes_keys_(takes_keys) {}

    void on_focus_gained() override { note("gained"); }
    void on_focus_lost() override { note("lost"); }
    void on_button_down(int kind, skinner::Point p, std::uint32_t flags) override {
        note("down" + std::to_string(kind) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void on_button_up(int kind, skinner::Point p, std::uint32_t flags) override {
        note("up" + std::to_string(kind) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    bool on_key_down(int key) override {
        note("key " + std::to_string(key));
        return takes_keys_;
    }
    bool on_char(std::u16string_view text) override {
        note("char " + liba::utf8_encode(text));
        return takes_keys_;
    }
    void on_timer(std::uint32_t id) override { note("timer"); }

private:
    // For example, a probe named A given button kind 1 at (3, 4) writes "A down1 3,4".
    void note(const std::string& what) { seen_.push_back(liba::utf8_encode(name()) + " " + what); }
    std::vector<std::string>& seen_;
    bool takes_keys_;
};

}  // namespace skintest
