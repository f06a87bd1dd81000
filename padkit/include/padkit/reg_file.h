// The applet's .reg files on the device: button configurations under
// HKEY_LOCAL_MACHINE\SOFTWARE\Koru\Keyloom. Reading a file never writes it; writing
// replaces the file whole or leaves it as it was.
#pragma once

#include <string_view>

#include "engine/reg_document.h"

namespace padkit {

using RegDocumentHandle = engine::RefHandle<engine::RegDocument>;

// An empty document of the button configurations.
RegDocumentHandle NewRegDocument();
// The file's configurations; a missing, empty or unreadable file, or one over 16 MiB,
// gives an empty tree.
RegDocumentHandle ReadRegFile(std::u16string_view path);
// Writes the document to a temporary file beside `path` and moves it over the old one
// in one step, so the file is always there, old or new. False (and the old file
// untouched) when any step fails, or when `path` is read-only, open or a folder.
bool WriteRegFile(std::u16string_view path, const engine::RegDocument& document);

}  // namespace padkit
