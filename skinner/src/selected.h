// A memory context holding a bitmap for the life of the scope.
#pragma once

#include "ce/gdi.h"

namespace skinner {

class Selected {
public:
    // No context at all for bitmap 0.
    explicit Selected(ce::HBITMAP bitmap) : dc_(bitmap ? ce::create_compatible_dc(0) : 0) {
        if (dc_) old_ = ce::select_object(dc_, bitmap);
    }
    ~Selected() {
        if (!dc_) return;
        ce::select_object(dc_, old_);
        ce::delete_dc(dc_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ce::HDC dc() const { return dc_; }

private:
    ce::HDC dc_;
    ce::HGDIOBJ old_ = 0;
};

}  // namespace skinner
