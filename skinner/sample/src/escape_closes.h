// The sample's forms close at Escape when no control took it.
#pragma once

#include "skinner/form.h"
#include "skinner/keys.h"

namespace skinsample {

class EscapeClosesForm : public skinner::Form {
public:
    using Form::Form;

    bool on_key_down(int key) override {
        if (Form::on_key_down(key)) return true;
        if (key != skinner::key::kEscape) return false;
        close();
        return true;
    }
};

}  // namespace skinsample
