// SPDX-License-Identifier: MIT
// Win32 backend of the seam's files: a new file made with CREATE_NEW, and a file told by its
// volume and file ID.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/win32/win32_errors.h"
#include "seam/files.h"

namespace {

bool IdOfHandle(HANDLE handle, FileId* id)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileInformationByHandle(handle, &information) == 0)
        return false;
    *id = {information.dwVolumeSerialNumber,
           uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
    return true;
}

// A device or a pipe already there is written as it is; a file on a disk is not.
HANDLE OpenWhatIsThere(const char* path)
{
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A link that leads nowhere, or a file another program holds open: the name is taken.
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_NOT_FOUND || error == ERROR_SHARING_VIOLATION;
        SetErrnoFrom(taken ? ERROR_FILE_EXISTS : error);
        return handle;
    }
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = EEXIST;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

bool FileIdAt(const char* path, FileId* id)
{
    const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = IdOfHandle(handle, id);
    CloseHandle(handle);
    return known;
}

bool FileIdOf(std::FILE* stream, FileId* id)
{
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    return handle != -1 && IdOfHandle(reinterpret_cast<HANDLE>(handle), id);
}

std::FILE* CreateNewFile(const char* path)
{
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A file that another program holds open, and lets no one else write, may be refused
        // for that before its name is: it is there all the same.
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path);
        const bool there = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && !there) {
            SetErrnoFrom(error);
            return nullptr;
        }
        handle = OpenWhatIsThere(path);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) {
        _close(descriptor);
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

std::FILE* StandardStreamAsBytes(std::FILE* stream)
{
    _setmode(_fileno(stream), _O_BINARY);
    return stream;
}
