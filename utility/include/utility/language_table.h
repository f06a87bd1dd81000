// A module's table of localized texts, read from a .lng file: UTF-16 LE with the
// FF FE mark, one "KEY <blanks> text" pair per CR LF line, "//" and '/' starting
// comments. Callers pass a built-in default with every key, so an empty table (no
// file, a bad file) simply leaves the built-in English in force.
// Reading the file goes through ce; what the texts mean is the callers' business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LanguageTable {
public:
    // At most this many pairs are kept; later lines of a larger file are ignored.
    static constexpr std::size_t kMaxPairs = 65535;

    // The table of the module whose code runs (a DLL has its own, as its globals are its
    // own), in the calling process; created empty on first use.
    static LanguageTable& instance();
    // Destroys that table; the next instance() is a new, empty one.
    static void release();
    // Has that table load the file at `path()` when it is first used (the next
    // instance()) rather than now: a process that never shows one of the module's texts
    // never reads its file. Not locked, like the table's making: a module's texts are
    // first asked for on one thread (its window's) before any other of its threads runs.
    static void load_on_first_use(std::u16string (*path)());

    // Replaces the table with the pairs of the file at `path`. False when the file
    // could not be read; the table is then empty.
    bool load(std::u16string_view path);
    // Replaces the table with the pairs parsed from the bytes of a .lng file.
    void parse(std::span<const std::uint8_t> bytes);

    // The text of the first pair whose key equals `key` exactly, else `default_text`
    // itself (also for a null key). A returned text stays valid until the table is
    // replaced or released.
    const char16_t* lookup(const char16_t* key, const char16_t* default_text) const;

    std::size_t size() const { return pairs_.size(); }

private:
    // A pair's key and text lie in `text_`, the file's characters converted once; each
    // kept text has its end overwritten with a NUL so that lookup can hand it out.
    struct Pair {
        std::size_t key;
        std::size_t key_length;
        std::size_t text;
    };
    void clear();

    std::unique_ptr<char16_t[]> text_;
    std::vector<Pair> pairs_;
};
