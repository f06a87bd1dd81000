// The maker's web address under the page header: a label that draws its text as two
// coloured runs in an underlined bold face, and tells its parent of a tap itself
// (command kLinkId), since a simple static sends nothing.
#pragma once

#include <string_view>

#include "ce/mfc.h"

namespace keyloom {

class CLinkStatic : public ce::CWnd {
public:
    CLinkStatic();
    ~CLinkStatic() override;

    // Creates the label as a child of `parent` at (0, 0), 150 x 15, and takes it over.
    bool Create(ce::HWND parent, std::u16string_view text);

protected:
    ce::LRESULT WindowProc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) override;

private:
    void Paint();
    ce::HFONT font_;
};

}  // namespace keyloom
