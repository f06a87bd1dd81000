/*
 * Tests DeviceProfile: ModelOf maps OEM text to a model number, VersionClassOf maps an OS version
 * to a class, From combines the two, and Get caches one profile per process until Destroy.
 */
#include "engine/device_profile.h"
#include "engine_test.h"

namespace engine {

namespace {

// The family word decides first. "Model PW10A1 with JORNADA" matches no Jornada number and gives
// 0, while with "LOOX" the same text gives 10. "iPAQ HP h5450" gives 0 because H5000 does not
// appear.
TEST(DeviceProfileTest, ModelFromOemText) {
    const std::vector<std::pair<const char16_t*, ce::DWORD>> cases = {
        {u"iPAQ H3100", 1},
        {u"iPAQ H3600", 2},
        {u"iPAQ H3800", 3},
        {u"ipaq h3900", 4},  // tested upper-cased
        {u"HP iPAQ H5000", 5},
        {u"iPAQ HP h5450", 0},  // no H5000
        {u"iPAQ", 0},
        {u"HP Jornada 540", 6},
        {u"HP Jornada 565", 7},
        {u"HP Jornada 720", 0},
        {u"Pocket PC J670", 8},
        {u"Pocket PC J710", 9},
        {u"Pocket PC", 0},
        {u"LOOX", 10},
        {u"PW10B1", 11},
        {u"Model PW10A1 with JORNADA", 0},  // the family decides first
        {u"Model PW10A1 LOOX", 10},
        {u"PW10A1", 11},
        {u"PH20B1", 12},
        {u"PH20A2", 13},
        {u"Toshiba e310", 14},
        {u"RoverPC S1", 15},
        {u"Koru Emulated Handheld", 0},
        {u"", 0},
    };
    for (const auto& [oem, model] : cases) EXPECT_EQ(DeviceProfile::ModelOf(oem), model) << ce::to_utf8(oem);
}

TEST(DeviceProfileTest, VersionClass) {
    // The class steps by version: 5.1 gives 4, 4.20 gives 3, and 3.0 splits at build 9349 into 2
    // and 1. 6.0 gives 0, and so does a false first field.
    EXPECT_EQ(DeviceProfile::VersionClassOf({true, 5, 1, 1700}), 4u);
    EXPECT_EQ(DeviceProfile::VersionClassOf({true, 4, 20, 0}), 3u);
    EXPECT_EQ(DeviceProfile::VersionClassOf({true, 3, 0, 9349}), 2u);
    EXPECT_EQ(DeviceProfile::VersionClassOf({true, 3, 0, 9348}), 1u);
    EXPECT_EQ(DeviceProfile::VersionClassOf({true, 6, 0, 0}), 0u);
    EXPECT_EQ(DeviceProfile::VersionClassOf({false, 5, 0, 0}), 0u);
    // From takes its model from the OEM text, here in mixed case, and its class from the version.
    // IsOsMajor5 is false for major 4.
    const DeviceProfile profile = DeviceProfile::From(u"HP iPAQ h3900", {true, 4, 20, 0});
    EXPECT_EQ(profile.model, 4u);
    EXPECT_EQ(profile.version_class, 3u);
    EXPECT_FALSE(profile.IsOsMajor5());
}

using DeviceProfileOnDevice = enginetest::EngineTest;

TEST_F(DeviceProfileOnDevice, ReadOncePerProcessFromThePlatform) {
    device().profile().oem_info = u"iPAQ H3900";
    run([&] {
        EXPECT_EQ(DeviceProfile::Get().model, 4u);
        // On the test device's reported version the class is 4.
        EXPECT_EQ(DeviceProfile::Get().version_class, 4u);
        device().profile().oem_info = u"PW10A1";
        EXPECT_EQ(DeviceProfile::Get().model, 4u);  // kept for the process
        DeviceProfile::Destroy();
        // Only Destroy makes Get read the platform again, and it then picks up PW10A1 as model 11.
        EXPECT_EQ(DeviceProfile::Get().model, 11u);
    });
}

}  // namespace

}  // namespace engine
