// SPDX-License-Identifier: MIT
// The seam's files on a POSIX system (Linux, and the page's file system): a new file made with
// O_EXCL, and a file told by its device and inode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "seam/files.h"

namespace {

FileId IdOf(const struct stat& status)
{
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// A device, a pipe or a socket is written as it is; a file or a folder already there is not.
bool IsWrittenAsItIs(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); }

int OpenWhatIsThere(const char* path)
{
    struct stat status = {};
    if (stat(path, &status) != 0) {
        errno = EEXIST;  // a link that leads nowhere: the name is taken all the same
        return -1;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (!IsWrittenAsItIs(status.st_mode)) {
        errno = EEXIST;
        return -1;
    }
    const int descriptor = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    // What was opened is what was looked at, or another file put there meanwhile.
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !IsWrittenAsItIs(status.st_mode))) {
        close(descriptor);
        errno = EEXIST;
        return -1;
    }
    return descriptor;
}

}  // namespace

bool FileIdAt(const char* path, FileId* id)
{
    struct stat status = {};
    if (stat(path, &status) != 0)
        return false;
    *id = IdOf(status);
    return true;
}

bool FileIdOf(std::FILE* stream, FileId* id)
{
    struct stat status = {};
    if (fstat(fileno(stream), &status) != 0)
        return false;
    *id = IdOf(status);
    return true;
}

std::FILE* CreateNewFile(const char* path)
{
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0 && errno == EEXIST)
        descriptor = OpenWhatIsThere(path);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

std::FILE* StandardStreamAsBytes(std::FILE* stream) { return stream; }
