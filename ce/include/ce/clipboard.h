// The device's clipboard: one for the whole device, held open by one thread at a time.
// Data goes in as a local_alloc block, which the clipboard then owns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/window.h"

namespace ce {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_RIFF = 11;
inline constexpr UINT CF_UNICODETEXT = 13;

// FALSE with ERROR_ACCESS_DENIED while another thread holds it; TRUE again for the
// holder. A thread's end lets it go.
BOOL open_clipboard(HWND owner);
// Lets it go; blocks get_clipboard_data handed out go with it. FALSE when the caller
// does not hold it.
BOOL close_clipboard();
// Drops everything on it. The caller must hold it.
BOOL empty_clipboard();
// Puts the block's bytes on it under `format`, replacing what was there, and frees the
// block (the caller must not use it again). The caller must hold it and own the block;
// returns the block, nullptr on failure.
HLOCAL set_clipboard_data(UINT format, HLOCAL block);
// A block of the caller's with a copy of the data (local_size gives its size), valid
// until the clipboard is closed; nullptr when the format is not there or the caller
// does not hold it.
HLOCAL get_clipboard_data(UINT format);
BOOL is_clipboard_format_available(UINT format);
// A number from 0xC000 up, the same for a name however it is cased; 0 for an empty name.
UINT register_clipboard_format(std::u16string_view name);

// ---- device side (host threads, tests)
// The clipboard's text (CF_UNICODETEXT up to its first 0); nullopt when it holds none.
std::optional<std::u16string> clipboard_text(Device& device);

}  // namespace ce
