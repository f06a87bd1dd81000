// The registry file (registry.dat in the device root): a versioned text format a
// person can read and edit. Pure functions over bytes; the area does the file I/O.
//
//   ce-registry 1
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Koru]
//   "Lang"=1:45006e0000000000
//   @=4:2a000000
//   end
//
// Every key has a "[root\path]" line, parents before children, in creation order; its
// values follow as "name"=<type, decimal>:<data, hex>, "@" naming the default value.
// Names are UTF-8; "%" and four hex digits stand for one UTF-16 unit (used for "%",
// '"', "\", control characters and surrogates). Lines starting with ";" and empty
// lines are ignored. The "end" line marks a complete file, so a cut one is detected.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "registry/registry_tree.h"

namespace ce {

inline constexpr std::string_view kRegistryFileMagic = "ce-registry";
inline constexpr int kRegistryFileVersion = 1;

// Builds `tree` from a file's bytes. On failure returns false, leaves `tree` empty and
// says what is wrong in `error` ("line 3: bad value line").
bool parse_registry_file(std::string_view bytes, RegistryTree& tree, std::string& error);
// `room`: the bytes to make room for at once (about the file's size), so that a large
// tree is not copied over and over as its text grows.
std::string format_registry_file(const RegistryTree& tree, std::size_t room = 0);
// Takes a piece of a file's text: 0, or an errno that ends the writing.
using TextSink = std::function<int(std::string_view)>;
// The same text handed to `put` in pieces of about 64 KB, so that a large tree's text
// is never held whole. 0, or the first error `put` returned (nothing is handed on after it).
int write_registry_file(const RegistryTree& tree, const TextSink& put);

// The lines of the change journal: the file's key and value lines (a key line makes the
// key), and removals: "-[root\\path]" removes a key, "-\"name\"" or "-@" a value of the
// current key.
void append_key_line(std::string& out, const RegNode& node);
void append_value_line(std::string& out, const RegValue& value);
void append_key_removal(std::string& out, const RegNode& parent, std::u16string_view name);
void append_value_removal(std::string& out, std::u16string_view name);
// Applies such lines to `tree` in order. On a line it does not understand, returns false
// with `error` ("line 3: bad value data"), the lines before it applied.
bool apply_change_lines(std::string_view lines, RegistryTree& tree, std::string& error);

}  // namespace ce
