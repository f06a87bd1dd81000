#include "files/kept_descriptors.h"

#include <unistd.h>

#include <algorithm>

namespace ce::files {

KeptDescriptors::~KeptDescriptors() {
    for (const Kept& k : kept_) ::close(k.fd);
}

std::vector<KeptDescriptors::Kept>::iterator KeptDescriptors::find(dev_t device, ino_t inode) {
    return std::find_if(kept_.begin(), kept_.end(),
                        [&](const Kept& k) { return k.device == device && k.inode == inode; });
}

int KeptDescriptors::take(dev_t device, ino_t inode) {
    std::lock_guard lk(mu_);
    const auto it = find(device, inode);
    if (it == kept_.end()) return -1;
    const int fd = it->fd;
    kept_.erase(it);
    return fd;
}

void KeptDescriptors::give(int fd, dev_t device, ino_t inode) {
    int closing = fd;
    {
        std::lock_guard lk(mu_);
        // One descriptor of a file is enough; a kept one holds its file's identity, so
        // no other file can have it meanwhile.
        if (find(device, inode) == kept_.end()) {
            kept_.push_back({fd, device, inode});
            closing = -1;
            if (kept_.size() > kKept) {
                closing = kept_.front().fd;
                kept_.erase(kept_.begin());
            }
        }
    }
    if (closing >= 0) ::close(closing);
}

}  // namespace ce::files
