// The dialogs of the stylus-tap set-up (engine/stylus_setup.h) among the DLL's
// resources: the Start box and the naming dialog.
#pragma once

#include "ce/module.h"

namespace padkit {

void AddStylusDialogs(ce::ResourceTable& resources);

}  // namespace padkit
