// SPDX-License-Identifier: MIT
// The seam's saved folder lock on a POSIX system: flock on the file `lock` in the folder, which
// another program on the same profile waits for.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "seam/saved.h"

bool LockSavedFolder(const std::string& folder, FolderLock* lock)
{
    const std::string name = folder + "lock";
    const int descriptor = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    while (flock(descriptor, LOCK_EX) != 0)
        if (errno != EINTR) {
            const int error = errno;
            close(descriptor);  // may change errno
            errno = error;
            return false;
        }
    lock->handle = descriptor;
    return true;
}

void UnlockSavedFolder(FolderLock* lock)
{
    if (lock->handle < 0)
        return;
    close(static_cast<int>(lock->handle));  // closing lets go of the lock
    lock->handle = -1;
}
