// What the control-panel entry needs of an applet on top of its dialog: the texts the
// control panel shows and the applet's icon, which is either the applet's own (loaded
// from the module, destroyed with the applet) or borrowed (left alone).
#pragma once

#include <string_view>

#include "ce/shell.h"
#include "padkit/dialog_base.h"

namespace padkit {

class AppletBase : public DialogBase {
public:
    AppletBase(ce::HINSTANCE instance, std::u16string_view title, int icon_id, ce::DLGPROC proc);
    ~AppletBase() override;

    // The module's icon `id`, owned by the applet.
    void SetIcon(int id);
    // An icon someone else owns.
    void SetIcon(ce::HICON icon);
    ce::HICON GetIcon() const { return icon_; }

    // The control panel's name, description and identifier of the applet.
    virtual std::u16string_view Name() const = 0;
    virtual std::u16string_view Info() const = 0;
    virtual std::u16string_view IdName() const = 0;
    // The control panel is done with the applet.
    virtual void Stop() = 0;

private:
    void DropIcon();

    bool icon_owned_ = false;
    ce::HICON icon_ = 0;
};

}  // namespace padkit
