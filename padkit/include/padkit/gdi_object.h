// A pen, brush, font or bitmap owned by the window object that made it.
#pragma once

#include "ce/gdi.h"

namespace padkit {

// Deletes the object with its owner; passes for the handle.
class GdiObject {
public:
    explicit GdiObject(ce::HGDIOBJ object) : object_(object) {}
    ~GdiObject() { ce::delete_object(object_); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    operator ce::HGDIOBJ() const { return object_; }

private:
    ce::HGDIOBJ object_;
};

}  // namespace padkit
