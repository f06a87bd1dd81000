// The diagnostic log a program writes beside itself ("<program path>.txt", UTF-16),
// read from the host side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/device.h"

namespace kltest {

// Its lines as UTF-8, without line ends; none when there is no log.
std::vector<std::string> program_log(ce::Device& device, std::u16string_view program_path);

}  // namespace kltest
