// SPDX-License-Identifier: MIT
// The seam's files: what the journal asks of the system to write a file that no other program
// and no other option has, and to tell one file from another. platform/posix and
// platform/win32 each define these; one is chosen at link time.
#pragma once

#include <cstdint>
#include <cstdio>

// What the system knows a file by, whatever names lead to it: its device and inode, or on
// Windows its volume and file ID.
struct FileId {
    uint64_t volume;
    uint64_t file;

    bool operator==(const FileId&) const = default;
};

// The file that `path` leads to; false when nothing is there.
bool FileIdAt(const char* path, FileId* id);

// The file that `stream` is open on; false when the system cannot tell (a console, say).
bool FileIdOf(std::FILE* stream, FileId* id);

// Opens `path` for a recording, unbuffered: a new file, made in the one step that finds the name
// free, so that a file, a folder or a link already there (one that leads nowhere included) is
// never written to and two programs never take one name; or a device or a pipe already there,
// written as it is. Null, with errno set, when it cannot be: EEXIST for a name already taken.
// Called by the journal once the run is known to go ahead.
std::FILE* CreateNewFile(const char* path);

// Standard input or output, set to carry bytes as they are (Windows would add a carriage
// return before each line feed). Called by the journal for `-`.
std::FILE* StandardStreamAsBytes(std::FILE* stream);
