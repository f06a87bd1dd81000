// Touch calibration texts: any bytes as the stored touch points or as the per-device
// file (with its first line as the device name) must be read or refused without
// reading past the end; points read are written back and read again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replaykit/calibration_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CalibrationPoints touch;
    if (ParseCalibrationData(text, touch)) {
        std::string again;
        for (int i = 0; i < 5; ++i) again += std::to_string(touch.x[i]) + "," + std::to_string(touch.y[i]) + " ";
        CalibrationPoints back;
        if (!ParseCalibrationData(again, back) || back != touch) std::abort();
    }
    const std::string_view oem = text.substr(0, text.find('\n'));
    CalibrationPoints screen = kDefaultScreenPoints;
    FindDevicePoints(text, oem, screen);
    // Each turn swaps the axes and pairs of points: twice over, the points come back.
    for (ce::DWORD turn : {1u, 4u})
        if (TurnPoints(TurnPoints(screen, turn), turn) != screen) std::abort();
    return 0;
}
