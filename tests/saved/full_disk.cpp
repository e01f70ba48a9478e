// SPDX-License-Identifier: MIT
// A disk with no room left, under one folder, for the tests of the player's files: preloaded into
// the program, it makes the system's write and fsync of files in FULL_DISK_FOLDER fail as a full
// disk does. FULL_DISK_FAILS says how: "write" (no room for a byte), "part" (room for half of the
// first write, none after) or "fsync" (the writes taken, the room found missing at the sync, as
// file systems that allocate late report it).
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFull(int descriptor, const char* how)
{
    const char* fails = getenv("FULL_DISK_FAILS");
    const char* folder = getenv("FULL_DISK_FOLDER");
    struct stat status = {};
    if (fails == nullptr || folder == nullptr || strcmp(fails, how) != 0 || fstat(descriptor, &status) != 0 ||
        !S_ISREG(status.st_mode))
        return false;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return strncmp(path, folder, strlen(folder)) == 0;
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool g_partWritten = false;

}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (IsFull(descriptor, "write") || (IsFull(descriptor, "part") && g_partWritten)) {
        errno = ENOSPC;
        return -1;
    }
    if (IsFull(descriptor, "part") && count > 1) {
        g_partWritten = true;
        return next(descriptor, bytes, count / 2);
    }
    return next(descriptor, bytes, count);
}

extern "C" int fsync(int descriptor)
{
    static const auto next = Next<int (*)(int)>("fsync");
    if (IsFull(descriptor, "fsync")) {
        errno = ENOSPC;
        return -1;
    }
    return next(descriptor);
}
