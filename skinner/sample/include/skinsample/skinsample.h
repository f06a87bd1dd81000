// skinsample.exe: a small skinned program that shows one form of tiles and writes to
// its log what happens to them, with the skin, language files and pictures it ships
// with. The device host installs it on every boot.
#pragma once

#include <memory>
#include <string>

#include "ce/device.h"
#include "skinner/form.h"

namespace skinsample {

inline constexpr char16_t kFolder[] = u"\\Program Files\\KORU\\skinsample";
inline constexpr char16_t kProgramPath[] = u"\\Program Files\\KORU\\skinsample\\skinsample.exe";
// Where the program looks first for a skin of the user's choosing, below Program Files.
inline constexpr char16_t kAlternativeSkin[] = u"KORU/skinsample/skin/alternative.skin";

// The program and its files; call on every boot, from a host thread.
void install(ce::Device& device);
ce::ProgramImage image();

// Form "Main" of the sample skin with its tiles; `events` hears what they raise.
std::unique_ptr<skinner::Form> make_main_form(skinner::Properties& properties, skinner::Listener* events);

// Form "Widgets" of the sample skin (started with the argument "widgets"): buttons, soft
// keys, a label and a list; a click of "Ok" closes it.
std::unique_ptr<skinner::Form> make_widgets_form(skinner::Properties& properties, skinner::Listener* events);

// Form "Additions" of the sample skin (started with the argument "additions", its
// pictures also read from PNG files): a slider, a text field, a picture and a list
// button over two pages.
std::unique_ptr<skinner::Form> make_additions_form(skinner::Properties& properties, skinner::Listener* events);

// The sample skin as a stored archive; `green` paints the frame's blue green.
std::string skin_archive(bool green = false);

}  // namespace skinsample
