// Small services the configuration program, the control-panel applet and the install
// hooks share: finding and starting a program in a product's installation folder,
// the resident program's Startup-folder shortcut, and fitting a dialog to a
// handheld's screen (full-screen set-up, portrait or landscape layout, no scroll
// bars). The layouts themselves (where each control goes) are the dialogs' business.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "ce/types.h"

// ---- installed programs

// Registry strings that name folders and files are read with this byte limit (the
// terminating 0 included, so at most 129 characters); a longer value is not used.
inline constexpr ce::DWORD kPathValueLimitBytes = 260;

// The text of a string value of an existing key (opened, never created), cut at its
// first 0. Nothing when the key or value is missing or the data is larger than
// `limit_bytes`.
std::optional<std::u16string> ReadRegistryText(ce::HKEY root, std::u16string_view key, std::u16string_view value,
                                               ce::DWORD limit_bytes);

// "<installation folder>\<file name>", the folder being the "InstallDir" value the
// platform's installer writes under HKLM SOFTWARE\Apps\<product key>. Empty when the
// key or the value is missing or the value is longer than the limit.
std::u16string GetInstalledProgramPath(std::u16string_view product_key, std::u16string_view file_name);

// Opens the file the way the shell does (verb "open", no parameters, hidden show
// command). True when the shell started it.
bool ShellOpen(std::u16string_view path);

// Starts `file_name` from the product's installation folder. Nothing is started (and
// false returned) when the folder is not known.
bool StartInstalledProgram(std::u16string_view product_key, std::u16string_view file_name);

// ---- the resident program's start-up shortcut

// "<Startup folder>\<name>.lnk".
std::u16string GetStartupShortcutPath(std::u16string_view name);
// Deletes that shortcut; true when it was deleted.
bool DeleteStartupShortcut(std::u16string_view name);

// ---- dialogs on a handheld screen

// The dialogs' text font: "Tahoma", 13 pixels high, of the given weight.
ce::HFONT MakeTahoma(int weight, bool underline = false);

// The shell's full-screen dialog set-up: a "Done" button, sized to the screen, the
// input panel down.
void InitFullScreenDialog(ce::HWND dialog);
// Gives the dialog an empty menu bar; returns the bar.
ce::HWND CreateEmptyMenuBar(ce::HWND dialog);

inline constexpr int kScreenLayoutUnknown = 0;
inline constexpr int kScreenLayoutPortrait = 1;
inline constexpr int kScreenLayoutLandscape = 2;
// By the screen's height in pixels: 320 portrait, 240 landscape, anything else unknown
// (the fixed layouts are made for those two screens only).
int GetScreenLayout();

// Clears WS_HSCROLL and WS_VSCROLL in the window's style.
void RemoveScrollBars(ce::HWND window);

using LayoutCallback = void (*)(ce::HWND window);
// Calls the callback for the screen's layout with `window`, then removes the window's
// scroll bars. An unknown layout, or a missing callback for the layout, changes nothing.
void ApplyLayout(ce::HWND window, LayoutCallback portrait, LayoutCallback landscape);
