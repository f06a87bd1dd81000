// Host descriptors of files lately read and closed, so that opening the same file
// again (a skin's archive, once for each of its pictures) takes no host open and
// close. A descriptor is found by its file's host identity, which the caller has just
// read from the file's path: a file replaced or removed since is never reached through
// a kept descriptor, which holds the old file's identity until it is closed. Only
// descriptors opened for reading are kept; a few at most, the oldest closed first.
// Its own lock is a leaf: it is taken under the device lock and takes nothing else.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <vector>

namespace ce::files {

class KeptDescriptors {
public:
    KeptDescriptors() = default;
    ~KeptDescriptors();
    KeptDescriptors(const KeptDescriptors&) = delete;
    KeptDescriptors& operator=(const KeptDescriptors&) = delete;

    // A kept read-only descriptor of the file, now the caller's; -1 when none.
    int take(dev_t device, ino_t inode);
    // Keeps the caller's read-only descriptor of the file, or closes it.
    void give(int fd, dev_t device, ino_t inode);

private:
    static constexpr std::size_t kKept = 8;
    struct Kept {
        int fd;
        dev_t device;
        ino_t inode;
    };
    std::vector<Kept>::iterator find(dev_t device, ino_t inode);  // `mu_` held

    std::mutex mu_;
    std::vector<Kept> kept_;  // oldest first
};

}  // namespace ce::files
