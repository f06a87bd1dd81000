// The resident program as the device sees it: its program image (entry, the imported
// control-panel DLL, the resident dialog resource), where it is installed, and what
// other programs rely on to reach a running copy: the single-instance mutex, the
// registry value that names the resident window and the key-code command line.
#pragma once

#include <string>
#include <string_view>

#include "ce/device.h"
#include "ce/module.h"
#include "ce/types.h"
#include "engine/resident_switch.h"

namespace keyloomd {

inline constexpr char16_t kInstallFolder[] = u"\\Program Files\\KORU\\Keyloom";
inline constexpr char16_t kProgramFile[] = u"buttons.exe";
inline constexpr char16_t kProgramPath[] = u"\\Program Files\\KORU\\Keyloom\\buttons.exe";
// The product key under HKLM SOFTWARE\Apps whose "InstallDir" names kInstallFolder.
inline constexpr char16_t kProductKey[] = u"KORU Keyloom";

inline constexpr const char16_t* kMutexName = engine::kResidentMutexName;
// HKLM: the settings tree and the resident window's handle ("resident HWND").
inline constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Koru\\Keyloom";
inline constexpr char16_t kResidentValue[] = u"resident HWND";
// HKLM: the interface language ("Lang"), spelled as the configuration program writes it.
inline constexpr char16_t kLanguageKey[] = u"SOFTWARE\\KORU\\Keyloom";
inline constexpr char16_t kLanguageValue[] = u"Lang";

inline constexpr int kResidentDialogId = 102;

// The program: the first copy stays resident, every later one hands its key code
// (hexadecimal on the command line) to the resident copy and ends. Returns 0.
int WinMain(ce::HINSTANCE instance, ce::HINSTANCE previous, std::u16string_view command_line, int show);

ce::ProgramImage image();
// Installs the program at kProgramPath.
void install(ce::Device& device);

// The key code of a command line read as "%x": leading blanks, an optional "0x", the
// hexadecimal digits that follow; 0 when there are none.
ce::DWORD ParseKeyCode(std::u16string_view command_line);

// The language file of the program: its own folder, "\", the "Lang" value, ".lng".
// Without an instance the folder part is empty.
std::u16string LanguageFilePath(ce::HINSTANCE instance);

}  // namespace keyloomd
