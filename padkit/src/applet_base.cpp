/*
 * Holds the applet's icon and whether the applet must destroy it. An icon loaded by id is owned
 * and destroyed when replaced or at destruction; a handle passed in is only held.
 */
#include "padkit/applet_base.h"

namespace padkit {

AppletBase::AppletBase(ce::HINSTANCE instance, std::u16string_view title, int icon_id, ce::DLGPROC proc)
    : DialogBase(instance, title, proc) {
    SetIcon(icon_id);
}

AppletBase::~AppletBase() { DropIcon(); }

void AppletBase::DropIcon() {
    if (icon_owned_ && icon_) ce::destroy_icon(icon_);
    icon_ = 0;
    icon_owned_ = false;
}

void AppletBase::SetIcon(int id) {
    DropIcon();
    icon_ = ce::load_icon(instance(), id);
    icon_owned_ = true;
}

void AppletBase::SetIcon(ce::HICON icon) {
    DropIcon();
    icon_ = icon;
}

}  // namespace padkit
