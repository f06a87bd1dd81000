// Device path text: every path is rooted ("\" first), "/" is "\", "." and ".." are
// resolved and can never climb above the root. Comparison ignores case.
#pragma once

#include <string>
#include <string_view>

namespace ce {

// "\My Documents\a.txt" from "my documents/./x/../a.txt". The root is "\".
std::u16string normalize_device_path(std::u16string_view path);
// The same into `out`, which keeps its room (`path` must not lie in it).
void normalize_device_path(std::u16string_view path, std::u16string& out);
// A key for maps of paths: normalized and case-folded.
std::u16string device_path_key(std::u16string_view path);
// "\Windows" from "\Windows\x.exe"; "\" for a file in the root.
std::u16string device_path_folder(std::u16string_view path);
// "x.exe" from "\Windows\x.exe".
std::u16string device_path_file_name(std::u16string_view path);

}  // namespace ce
