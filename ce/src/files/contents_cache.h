// The bytes of files mapped read-only, kept while the file stays unchanged, so that
// mapping the same file again (a language file in every process that loads a DLL)
// shares one copy instead of reading the file anew, as the platform shares mapped
// pages. A file is unchanged while nothing writes it through the device (writers and
// replacements tell the cache) and its host identity, size and times are the same.
// Its own lock is a leaf: it is taken under the device lock and takes nothing else.
#pragma once

#include <cstddef>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ce::files {

using Contents = std::shared_ptr<const std::vector<std::byte>>;

class ContentsCache {
public:
    // The whole contents of the open file `fd` at `key`; nullptr when it cannot be read.
    Contents read(const std::u16string& key, int fd);
    // A handle that may write the file opens or closes; while one is open, the file's
    // bytes are read anew every time.
    void writer_opened(const std::u16string& key);
    void writer_closed(const std::u16string& key);
    // The file at `key`, or anything below it, was replaced, removed or renamed.
    void drop(std::u16string_view key);

private:
    struct Stamp {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified, changed;
        bool operator==(const Stamp& o) const;
    };
    struct Entry {
        Stamp stamp;
        Contents bytes;
    };

    std::mutex mu_;
    std::map<std::u16string, Entry, std::less<>> entries_;
    std::map<std::u16string, int, std::less<>> writers_;
};

}  // namespace ce::files
