// What the tool family's settings dialogs share: controls made from a row of their
// table, check and enable by id, the delay combo, the caption-picture chooser, the
// input panel for edits, help, and DWORD writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/controls.h"
#include "ce/gdi.h"
#include "ce/types.h"
#include "padkit/toolnest_dialogs.h"

namespace padkit {

inline constexpr int kSettingsBitmapId = 104;

// The styles of the dialogs' check boxes and radio buttons.
inline constexpr ce::DWORD kCheckBox = ce::BS_AUTOCHECKBOX | ce::BS_NOTIFY;
inline constexpr ce::DWORD kRadio = ce::BS_AUTORADIOBUTTON | ce::BS_NOTIFY;

struct ControlRow {
    int id;
    const char16_t* window_class;
    const char16_t* text;
    ce::DWORD style;  // WS_CHILD and any visibility are added by the caller
    int x, y, width, height;
};

// The control of `row` on `parent`, with `extra` styles added; given `font` when not 0.
// Every control but a static is a tab stop, so a device without a stylus reaches it.
ce::HWND CreateRow(ce::HWND parent, ce::HINSTANCE instance, const ControlRow& row, ce::DWORD extra, ce::HFONT font);
// A control's place in pixels, for a layout other than its table's; a width and height
// of 0 keep its size.
struct Place {
    int id, x, y, width, height;
};
// Moves the controls of `rows` back to their tables' places (the upright layout); a
// picture keeps the size its bitmap gave it.
void PlaceRows(ce::HWND parent, std::span<const ControlRow> rows);
// Moves each control named in `places` to its place.
void PlaceControls(ce::HWND parent, std::span<const Place> places);
// The upright layout (`rows` at their tables' places) or the turned one (`turned`); on
// a narrow screen the places of `narrow` instead, when given.
void PlaceLayout(ce::HWND parent, bool landscape, std::span<const ControlRow> rows, std::span<const Place> turned,
                 NarrowPlaces narrow = {});

// Shows or hides (`command`, SW_SHOW or SW_HIDE) the controls of `rows` on `parent`.
void ShowRows(ce::HWND parent, std::span<const ControlRow> rows, int command);

// Makes a control made elsewhere a tab stop too.
void AddTabStop(ce::HWND control);

bool IsChecked(ce::HWND dialog, int id);
void SetChecked(ce::HWND dialog, int id, bool checked);
void EnableItem(ce::HWND dialog, int id, bool enable);
void SetItemBitmap(ce::HWND dialog, int id, ce::HBITMAP bitmap);
std::u16string ItemText(ce::HWND dialog, int id);

// The delay combos: "1 second" to "4 seconds", entry i standing for (i + 1) s.
void FillDelayCombo(ce::HWND combo);
// The entry a stored delay selects: -1 below 1000 ms or from 5000 ms on.
int DelayEntry(ce::DWORD milliseconds);
// What a selection stores: 0 for none.
ce::DWORD DelayOf(int entry);

// The input panel up when an edit gains the focus, down when it loses it.
void FollowEditFocus(ce::HWND dialog, ce::WORD notification);

// The options the launcher's general page and the switcher's dialog share: a caption
// picture box with its file edit and picker, an automatic-start box with its delay
// combo, and the list or icons view radios.
struct PictureListOptions {
    int caption, file, picture, automatic, delay, list, icons;
    const char16_t* picture_folder;   // below the tool family's "Caption" folder
    const char16_t* automatic_value;  // "autorun", "autoselect"
    const char16_t* delay_value;      // "autorun after", "autoselect after"
};
// Shows stored values; the file and picture usable with the caption, the delay with
// the automatic start. The file box takes at most the 259 characters stored.
void ShowPictureListOptions(ce::HWND dialog, const PictureListOptions& ids, bool caption, const char16_t* file,
                            bool automatic, ce::DWORD delay, ce::DWORD view);
// Handles a command of the shared controls.
void PictureListCommand(ce::HWND dialog, ce::HINSTANCE instance, const PictureListOptions& ids, int id,
                        ce::WORD notification);
// Writes "caption", "caption file", the automatic start, its delay and "view", in
// this order.
void WritePictureListOptions(ce::HKEY key, ce::HWND dialog, const PictureListOptions& ids);

// Opens the help viewer at `topic` ("file:<page>.htm", with a "#<anchor>" or not).
void ShowHelp(std::u16string_view topic);
// Opens the tool family's help at `anchor`.
void ShowToolnestHelp(std::u16string_view anchor);

void WriteDword(ce::HKEY key, const char16_t* name, ce::DWORD value);

// The DLL's small folder picture shown beside file names (bitmap 104), as the .bmp
// file bytes of its resource.
std::vector<std::uint8_t> SettingsBitmapBytes();

}  // namespace padkit
