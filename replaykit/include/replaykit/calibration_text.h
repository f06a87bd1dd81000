// The texts that calibrate the touch panel, read without the platform: the device's
// stored touch points ("CalibrationData", five pairs "x,y" apart by blanks), the
// per-device file of screen points (pairs of lines: a device name, then ten numbers
// X0..X4 Y0..Y4), and the points' rearrangement for a turned screen.
#pragma once

#include <array>
#include <string_view>

#include "ce/types.h"

struct CalibrationPoints {
    std::array<int, 5> x{};
    std::array<int, 5> y{};
    bool operator==(const CalibrationPoints&) const = default;
};

// The screen points used without a per-device file.
inline constexpr CalibrationPoints kDefaultScreenPoints{{120, 24, 24, 216, 216}, {160, 64, 256, 256, 64}};

// "%d,%d %d,%d %d,%d %d,%d %d,%d" as the C library scans it: true only when all ten
// numbers were read; a number out of int's range is not read. Text after them is ignored.
bool ParseCalibrationData(std::string_view text, CalibrationPoints& touch);

// Looks through the file's line pairs for the name line equal, byte for byte, to `oem`
// once its trailing blanks, CR and LF are cut; a matching pair's numbers line gives the
// points. A pair whose numbers line holds fewer than ten numbers is passed over. Lines
// are read as the C library's line reader with a 1000-byte buffer reads them. False
// when no pair matched (`screen` unchanged).
bool FindDevicePoints(std::string_view file, std::string_view oem, CalibrationPoints& screen);

// The screen points for the display orientation (DMDO_90, DMDO_180 and DMDO_270
// rearrange them; any other keeps them).
CalibrationPoints TurnPoints(const CalibrationPoints& points, ce::DWORD orientation);
