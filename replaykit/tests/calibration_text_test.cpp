/*
 * Tests the calibration text helpers. ParseCalibrationData reads five x,y pairs from the stored
 * text, FindDevicePoints finds a named device's ten numbers in the per-device file, and TurnPoints
 * rearranges screen points for a display orientation. A failing call must leave its output as it
 * was, so outputs are seeded with other values and checked afterwards.
 */
#include "replaykit/calibration_text.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/system.h"

namespace {

TEST(CalibrationTextTest, StoredTouchPoints) {
    struct Case {
        std::string text;
        bool ok;
    };
    // Leading blanks and tabs are skipped and text after the fifth pair is ignored. A number too
    // large for an int fails the whole parse.
    const std::vector<Case> cases = {
        {"10,20 30,40 50,60 70,80 90,100", true},
        {"  10,20\t30,40 50,60  70,80 90,100 and more", true},
        {"10,20 30,40 50,60 70,80 90,", false},  // the last number missing
        {"10,20 30,40 50,60 70,80 90", false},
        {"10 ,20 30,40 50,60 70,80 90,100", false},  // the comma must follow the number
        {"10,20 30,40 50,60 70,80 90,99999999999", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CalibrationPoints touch{{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
        EXPECT_EQ(ParseCalibrationData(c.text, touch), c.ok);
        if (c.ok) {
            EXPECT_EQ(touch, (CalibrationPoints{{10, 30, 50, 70, 90}, {20, 40, 60, 80, 100}}));
        } else {
            EXPECT_EQ(touch, (CalibrationPoints{{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}));
        }
    }
    CalibrationPoints touch;
    // Signs are accepted and the int minimum is reached. It is written as -2147483647 - 1 so the
    // expected value stays an int expression.
    ASSERT_TRUE(ParseCalibrationData("-2147483648,+7 0,0 0,0 0,0 0,-1", touch));
    EXPECT_EQ(touch.x[0], -2147483647 - 1);
    EXPECT_EQ(touch.y[0], 7);
}

TEST(CalibrationTextTest, DevicePointsFromThePerDeviceFile) {
    const CalibrationPoints wanted{{100, 20, 20, 200, 200}, {150, 60, 260, 260, 60}};
    // The numbers line holds the five x values, then the five y values, as wanted shows.
    const std::string numbers = "100 20 20 200 200 150 60 260 260 60";
    struct Case {
        const char* what;
        std::string file;
        bool found;
    };
    // The name line must match exactly, apart from trailing blanks and a CR. The next line must
    // hold all ten numbers, and a later whole match still counts.
    const std::vector<Case> cases = {
        {"plain", "Koru Handheld\n" + numbers + "\n", true},
        {"trailing blanks, CR LF", "Koru Handheld  \t\r\n" + numbers + "\r\n", true},
        {"after another device", "Other\n1 2 3 4 5 6 7 8 9 10\nKoru Handheld\n" + numbers, true},
        {"case differs", "koru handheld\n" + numbers + "\n", false},
        {"leading blank", " Koru Handheld\n" + numbers + "\n", false},
        {"short numbers line", "Koru Handheld\n100 20 20 200 200 150 60 260 260\n", false},
        {"short line, then a whole one", "Koru Handheld\n1 2 3\nKoru Handheld\n" + numbers + "\n", true},
        {"name without numbers", "Koru Handheld\n", false},
        {"empty", "", false},
        // A line past 999 bytes is read in pieces: three pieces shift the pairs.
        {"overlong line", std::string(2500, 'x') + "\nKoru Handheld\n" + numbers + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationPoints screen = kDefaultScreenPoints;
        EXPECT_EQ(FindDevicePoints(c.file, "Koru Handheld", screen), c.found);
        EXPECT_EQ(screen, c.found ? wanted : kDefaultScreenPoints);
    }
}

TEST(CalibrationTextTest, TurnedScreensRearrangeThePoints) {
    // At 90 degrees a point's new x is 320 minus its old y, and its new y is its old x, so 24,64
    // becomes 256,24. At 270 the new y is 240 minus the old x.
    EXPECT_EQ(TurnPoints(kDefaultScreenPoints, ce::DMDO_90),
              (CalibrationPoints{{160, 256, 64, 64, 256}, {120, 24, 24, 216, 216}}));
    EXPECT_EQ(TurnPoints(kDefaultScreenPoints, ce::DMDO_270),
              (CalibrationPoints{{160, 64, 256, 256, 64}, {120, 216, 216, 24, 24}}));
    // Upside down: the corners swap with the opposite ones, the middle stays.
    EXPECT_EQ(TurnPoints(kDefaultScreenPoints, ce::DMDO_180),
              (CalibrationPoints{{120, 216, 216, 24, 24}, {160, 256, 64, 64, 256}}));
    EXPECT_EQ(TurnPoints(kDefaultScreenPoints, ce::DMDO_0), kDefaultScreenPoints);
}

}  // namespace
