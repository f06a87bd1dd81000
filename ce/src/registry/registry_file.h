// The registry file (registry.dat in the device root): a versioned text format a
// person can read and edit. Pure functions over bytes; the area does the file I/O.
//
//   ce-registry 2 7
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Koru]
//   "Lang"=1:45006e0000000000
//   @=4:2a000000
//   end 5be1a8c2a3f0e9d1
//
// The first line names the format and the file's generation (counted up at each write,
// so a journal can name the file it follows). Every key has a "[root\path]" line,
// parents before children, in creation order; its values follow as
// "name"=<type, decimal>:<data, hex>, "@" naming the default value. Names are UTF-8;
// "%" and four hex digits stand for one UTF-16 unit (used for "%", '"', "\", control
// characters and surrogates). Lines starting with ";" and empty lines are ignored. The
// end line marks a complete file and holds the checksum of every byte before it, so a
// cut or changed file is detected. Version 1 files (written before the generation and
// the checksum) have "ce-registry 1" and a bare "end" line, and are still read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "registry/registry_tree.h"

namespace ce {

inline constexpr std::string_view kRegistryFileMagic = "ce-registry";
inline constexpr int kRegistryFileVersion = 2;

struct RegistryFileRead {
    bool understood = false;  // a registry file of a known version: the tree holds its keys
    bool whole = false;       // every line read, the end line there and its checksum right
    int version = 0;
    std::uint64_t generation = 0;  // 0 for version 1
    std::string problem;           // when not whole, the first fault ("line 7: bad value data")
};

// Reads a file's keys into `tree` (emptied first), keeping what can be trusted of a
// damaged one: a key cut short or holding a line that does not read keeps none of its
// values (its subkeys still come), the last key of a file without its end line counts
// as cut short, and everything else is kept, also when only the checksum is wrong.
RegistryFileRead read_registry_file(std::string_view bytes, RegistryTree& tree);
// Builds `tree` from a whole file only. On failure returns false, leaves `tree` empty
// and says what is wrong in `error` ("line 3: bad value line").
bool parse_registry_file(std::string_view bytes, RegistryTree& tree, std::string& error);
// `room`: the bytes to make room for at once (about the file's size), so that a large
// tree is not copied over and over as its text grows.
std::string format_registry_file(const RegistryTree& tree, std::uint64_t generation, std::size_t room = 0);
// Takes a piece of a file's text: 0, or an errno that ends the writing.
using TextSink = std::function<int(std::string_view)>;
// The same text handed to `put` in pieces of about 64 KB, so that a large tree's text
// is never held whole. 0, or the first error `put` returned (nothing is handed on after it).
int write_registry_file(const RegistryTree& tree, std::uint64_t generation, const TextSink& put);
// The generation a file's first line names; 0 when it names none.
std::uint64_t registry_file_generation(std::string_view bytes);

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
