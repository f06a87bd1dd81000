/*
 * Installs a program image at kToolsetHostPath whose entry point runs HostMain, and whose
 * resources are seven drawn bitmaps at ids kFirstBitmap to kFirstBitmap + 6 and a solid group icon
 * at kIconId. HostMain keeps the padkit DLL's module current for its whole run through a
 * ModuleScope, then builds the tool-set applet over those ids and a button-mapping applet and runs
 * it before Stop. The ids HostMain passes and the resource keys install_toolset_host writes must
 * stay in step.
 */
#include "toolset_host/toolset_host.h"

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "padkit/button_mapping_applet.h"
#include "padkit/module_notify.h"
#include "padkit/padkit.h"
#include "padkit/tool_set_applet.h"

namespace host {
namespace {

constexpr int kIconId = 200;
// One colour per row picture, in the order of ToolSetBitmapIds.
constexpr long kColours[] = {0xE07010, 0x2060C0, 0x20A040, 0xC02020, 0x808080, 0x8040C0, 0x202020};
constexpr int kFirstBitmap = 201;

// A 16x16 picture: a framed square of the colour.
ce::BitmapResource Picture(long colour) {
    // The picture is a 16 by 16 grid of cells size / 16 pixels wide: the outer ring of cells is
    // black, cells 3 to 12 take the colour, the rest are white; at size 32, pixel x = 5 lies in
    // cell 2 and is white.
    const ce::IconResource icon = ce::draw_icon_resource([colour](int x, int y, int size) -> long {
        const int u = size / 16;
        const int gx = x / u, gy = y / u;
        if (gx == 0 || gx == 15 || gy == 0 || gy == 15) return 0x000000;
        return gx > 2 && gx < 13 && gy > 2 && gy < 13 ? colour : 0xFFFFFF;
    });
    // The first drawn image whose data is longer than 22 bytes and holds 16 at index 18 becomes
    // the bitmap; when none does, the first image's data is used.
    for (const auto& image : icon.images)
        if (image.color.size() > 22 && image.color[18] == 16) return ce::BitmapResource{image.color};
    return ce::BitmapResource{icon.images.front().color};
}

int HostMain(ce::Instance instance, std::u16string_view command_line) {
    const ce::HMODULE dll = ce::get_module_handle(std::u16string(padkit::kPadkitPath).c_str());
    // The page and its dialogs are the DLL's code: its language table, its windows.
    ce::ModuleScope as_dll(dll);
    padkit::ButtonMappingApplet buttons(padkit::module_instance());
    const padkit::ToolSetBitmapIds ids{kFirstBitmap,     kFirstBitmap + 1, kFirstBitmap + 2, kFirstBitmap + 3,
                                       kFirstBitmap + 4, kFirstBitmap + 5, kFirstBitmap + 6};
    padkit::ToolSetApplet applet(instance, nullptr, ids, kIconId, buttons);
    applet.DoModal(0, nullptr);
    if (command_line == u"again") applet.DoModal(0, nullptr);
    applet.Stop();
    return 0;
}

}  // namespace

void install_toolset_host(ce::Device& device) {
    ce::ProgramImage image;
    image.imports = {std::u16string(padkit::kPadkitPath)};
    // The entry ignores its third argument and returns HostMain's 0 as the program's result.
    image.entry = [](ce::Instance instance, std::u16string_view command_line, int) {
        return HostMain(instance, command_line);
    };
    for (int i = 0; i < 7; ++i) image.resources[{ce::RT_BITMAP, kFirstBitmap + i}] = Picture(kColours[i]);
    image.resources[{ce::RT_GROUP_ICON, kIconId}] = ce::draw_icon_resource([](int, int, int) { return 0x2060C0L; });
    device.install_program(kToolsetHostPath, std::move(image));
}

}  // namespace host
