// SPDX-License-Identifier: MIT
// The C library's errno for the system's errors that the seam's files meet, so that a line says
// the reason in the same words on every system.
#pragma once

#include <windows.h>

#include <cerrno>

struct ErrnoOfError {
    DWORD error;
    int errnoValue;
};

inline constexpr ErrnoOfError kErrors[] = {
    {ERROR_FILE_EXISTS, EEXIST},     {ERROR_ALREADY_EXISTS, EEXIST},  {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},  {ERROR_INVALID_NAME, ENOENT},    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_WRITE_PROTECT, EACCES}, {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
};

inline void SetErrnoFrom(DWORD error)
{
    errno = EIO;
    for (const auto& row : kErrors)
        if (row.error == error)
            errno = row.errnoValue;
}
