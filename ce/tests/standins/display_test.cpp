// Display orientation, power, the input panel and the system's answers on a booted device.
#include <atomic>

#include "ce/imgdecmp.h"
#include "ce/kernel.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

// Adds nothing to the standard booted device. The tests call the system both inside run and under
// HostScope on the host side.
class DisplayTest : public kltest::StandardDeviceTest {};

TEST_F(DisplayTest, RotationThroughCoredllSwapsTheScreenAndTellsEveryTopLevelWindow) {
    kltest::MessageLog first, second;
    // Each window is spawned and followed by wait_idle, so both top-level windows exist before the
    // rotation.
    for (auto* log : {&first, &second}) {
        spawn([log] {
            make_test_window(*log, RECT{0, 26, 240, 320});
            kltest::run_messages();
        });
        device().wait_idle();
    }
    run([] {
        HMODULE core = load_library(u"coredll.dll");
        // The rotation goes through the pointer that coredll exports by name, so the lookup by
        // name is tested too.
        auto change = reinterpret_cast<ChangeDisplaySettingsExProc>(get_proc_address(core, "ChangeDisplaySettingsEx"));
        ASSERT_NE(change, nullptr);
        DEVMODE mode;
        mode.dmFields = DM_DISPLAYORIENTATION;
        // With CDS_TEST, the call writes the current orientation into mode instead of changing it.
        // After boot that orientation is DMDO_0.
        ASSERT_EQ(change(nullptr, &mode, 0, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(mode.dmDisplayOrientation, DMDO_0);

        mode.dmDisplayOrientation = DMDO_90;
        ASSERT_EQ(change(nullptr, &mode, 0, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
        // Turning the 240x320 portrait screen by 90 degrees swaps both the metrics and the screen
        // DC's caps to 320x240.
        EXPECT_EQ(get_system_metrics(SM_CXSCREEN), 320);
        EXPECT_EQ(get_system_metrics(SM_CYSCREEN), 240);
        HDC dc = get_dc(0);
        EXPECT_EQ(get_device_caps(dc, HORZRES), 320);
        EXPECT_EQ(get_device_caps(dc, VERTRES), 240);
        release_dc(0, dc);

        DEVMODE query;
        query.dmFields = DM_DISPLAYORIENTATION;
        change(nullptr, &query, 0, CDS_TEST, nullptr);
        EXPECT_EQ(query.dmDisplayOrientation, DMDO_90);
        // Setting what is already set changes nothing; an orientation that does not exist fails.
        EXPECT_EQ(change(nullptr, &mode, 0, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
        mode.dmDisplayOrientation = 3;
        EXPECT_EQ(change(nullptr, &mode, 0, 0, nullptr), DISP_CHANGE_BADMODE);
        // A null DEVMODE is reported as a bad parameter, which is a different result from a mode
        // that does not exist.
        EXPECT_EQ(change(nullptr, nullptr, 0, 0, nullptr), DISP_CHANGE_BADPARAM);
        free_library(core);
    });
    device().wait_idle();
    for (auto* log : {&first, &second}) {
        auto changes = log->of(WM_SETTINGCHANGE);
        // Each window gets exactly one WM_SETTINGCHANGE: setting the same orientation again and
        // the failed calls send none.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].wparam, SETTINGCHANGE_ORIENTATION);
    }
    EXPECT_EQ(trace_events("display-orientation"), std::vector<std::string>{"display-orientation 90"});
    HostScope scope(device());
    RECT today;
    get_window_rect(find_window(standins::kTodayClass, nullptr), &today);
    EXPECT_EQ(today.right - today.left, 320);  // the shell laid itself out again
    // The host-side setter turns the screen to 180 degrees, which is portrait again and 240 wide.
    EXPECT_EQ(set_display_orientation(device(), DMDO_180), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(screen_info(device()).width, 240);
}

TEST_F(DisplayTest, PowerSoftResetAndInputPanelAreTracedOnlyWhenTheyChange) {
    kltest::MessageLog log;
    spawn([&] {
        make_test_window(log, RECT{0, 26, 240, 320});
        kltest::run_messages();
    });
    device().wait_idle();
    run([] {
        HDC dc = get_dc(0);
        VIDEO_POWER_MANAGEMENT vpm;
        vpm.PowerState = VideoPowerOff;
        // Setting the power off twice succeeds both times, yet only one "display-power off" is
        // traced.
        EXPECT_GT(ext_escape(dc, SETPOWERMANAGEMENT, sizeof vpm, &vpm, 0, nullptr), 0);
        EXPECT_GT(ext_escape(dc, SETPOWERMANAGEMENT, sizeof vpm, &vpm, 0, nullptr), 0);
        VIDEO_POWER_MANAGEMENT now;
        EXPECT_GT(ext_escape(dc, GETPOWERMANAGEMENT, 0, nullptr, sizeof now, &now), 0);
        EXPECT_EQ(now.PowerState, VideoPowerOff);
        vpm.PowerState = VideoPowerOn;
        EXPECT_GT(ext_escape(dc, SETPOWERMANAGEMENT, sizeof vpm, &vpm, 0, nullptr), 0);
        // An unknown escape code returns 0. After release_dc, the same handle is refused with -1.
        EXPECT_EQ(ext_escape(dc, SETPOWERMANAGEMENT, 4, &vpm, 0, nullptr), -1);  // short record
        EXPECT_EQ(ext_escape(dc, 12345, 0, nullptr, 0, nullptr), 0);
        release_dc(0, dc);
        EXPECT_EQ(ext_escape(dc, SETPOWERMANAGEMENT, sizeof vpm, &vpm, 0, nullptr),
                  -1);  // released

        // The reboot control succeeds and leaves a single soft-reset trace entry, while the other
        // code is refused.
        EXPECT_TRUE(kernel_io_control(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
        EXPECT_FALSE(kernel_io_control(0x01010000, nullptr, 0, nullptr, 0, nullptr));

        SIPINFO sip;
        // The input panel starts hidden. sh_sip_info and system_parameters_info read the same
        // panel state.
        ASSERT_TRUE(sh_sip_info(SPI_GETSIPINFO, 0, &sip, 0));
        EXPECT_EQ(sip.fdwFlags & SIPF_ON, 0u);
        EXPECT_TRUE(sip_show_im(SIPF_ON));
        ASSERT_TRUE(system_parameters_info(SPI_GETSIPINFO, 0, &sip, 0));
        EXPECT_EQ(sip.fdwFlags & SIPF_ON, SIPF_ON);
        // While the panel is shown, the visible desktop ends where the panel's rectangle begins.
        EXPECT_EQ(sip.rcVisibleDesktop.bottom, sip.rcSipRect.top);
        // Forcing the panel down is traced as "sip hide".
        sh_sip_preference(0, SIP_FORCEDOWN);
        sip.cbSize = 40;
        EXPECT_FALSE(sh_sip_info(SPI_GETSIPINFO, 0, &sip, 0));
    });
    device().wait_idle();
    EXPECT_EQ(trace_events("display-power"), (std::vector<std::string>{"display-power off", "display-power on"}));
    EXPECT_EQ(trace_events("soft-reset"), std::vector<std::string>{"soft-reset"});
    EXPECT_EQ(trace_events("sip"), (std::vector<std::string>{"sip show", "sip hide"}));
    auto changes = log.of(WM_SETTINGCHANGE);
    // Only two setting changes arrive at the window, and the first one is for the input panel.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].wparam, SPI_SETSIPINFO);
}

TEST_F(DisplayTest, ASmartphoneHasNoInputPanelToReadOrShow) {
    // The platform comes from the config and takes effect at the reboot that follows.
    config_.profile.platform = PlatformProfile::Platform::Smartphone;
    reboot();
    run([] {
        SIPINFO sip{};
        sip.cbSize = sizeof sip;
        EXPECT_FALSE(sh_sip_info(SPI_GETSIPINFO, 0, &sip, 0));
        EXPECT_FALSE(system_parameters_info(SPI_GETSIPINFO, 0, &sip, 0));
        sip.fdwFlags = SIPF_ON;
        EXPECT_FALSE(sh_sip_info(SPI_SETSIPINFO, 0, &sip, 0));
        EXPECT_FALSE(sip_show_im(SIPF_ON));
        EXPECT_FALSE(sh_sip_preference(0, SIP_UP));
        // Only the last failing call's error is checked.
        EXPECT_EQ(get_last_error(), ERROR_NOT_SUPPORTED);
    });
    device().wait_idle();
    // Nothing was shown or hidden, so there is no sip trace.
    EXPECT_TRUE(trace_events("sip").empty());
}

TEST_F(DisplayTest, SystemAnswersComeFromTheProfile) {
    run([] {
        OSVERSIONINFO v;
        ASSERT_TRUE(get_version_ex(&v));
        // These values are the standard profile's version.
        EXPECT_EQ(v.dwMajorVersion, 5u);
        EXPECT_EQ(v.dwMinorVersion, 1u);
        EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_CE);
        // A declared size of 12 bytes is below the structure's size, so the call refuses.
        v.dwOSVersionInfoSize = 12;
        EXPECT_FALSE(get_version_ex(&v));

        char16_t text[100];
        // The buffer size is passed in bytes, here 200 for 100 units.
        ASSERT_TRUE(system_parameters_info(SPI_GETPLATFORMTYPE, sizeof text, text, 0));
        EXPECT_EQ(std::u16string(text), u"PocketPC");
        ASSERT_TRUE(system_parameters_info(SPI_GETOEMINFO, sizeof text, text, 0));
        EXPECT_FALSE(std::u16string(text).empty());
        // Too small a buffer: nothing copied, not a cut text.
        char16_t tiny[4] = {u'x', 0, 0, 0};
        EXPECT_FALSE(system_parameters_info(SPI_GETOEMINFO, sizeof tiny, tiny, 0));
        EXPECT_EQ(get_last_error(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(tiny[0], u'x');

        EXPECT_EQ(get_system_metrics(SM_CXICON), 32);
        EXPECT_EQ(get_system_metrics(SM_CYSMICON), 16);
        HDC dc = get_dc(0);
        EXPECT_EQ(get_device_caps(dc, BITSPIXEL), 16);
        EXPECT_EQ(get_device_caps(dc, LOGPIXELSX), 96);
        // dc + 4 is a handle that is not a DC, and the call answers 0 for it.
        EXPECT_EQ(get_device_caps(dc + 4, HORZRES), 0);  // not a DC
        release_dc(0, dc);
    });
}

TEST_F(DisplayTest, ImageDecompressionIsFoundByName) {
    run([] {
        HMODULE library = load_library(u"imgdecmp.dll");
        // The address found by name is the host function itself.
        EXPECT_EQ(reinterpret_cast<decltype(&decompress_image_indirect)>(
                      get_proc_address(library, "DecompressImageIndirect")),
                  &decompress_image_indirect);
    });
}

}  // namespace
