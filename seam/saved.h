// SPDX-License-Identifier: MIT
// The seam's saved files: what the game asks of the system to keep the player's files (the best
// scores, the choices) whole through a crash, a full disk and two programs at once.
// platform/posix and platform/win32 each define these, and on the page platform/posix with the
// lock of platform/web; one is chosen at link time. What to keep, when, and what a damaged file
// means is decided above (saved/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The player's two kinds of file: the scores with their recordings, and the settings.
enum class SavedKind : int32_t { kScores, kSettings };

// The folder the system keeps the player's files of `kind` in, ending in a separator (it may not
// be there yet); false when the system names none (no home folder, say).
bool SavedFolderOf(SavedKind kind, std::string* folder);

// Makes `folder` and the folders above it where they are missing; false, with errno set, when
// it cannot.
bool MakeSavedFolder(const std::string& folder);

enum class ReadWhole { kRead, kMissing, kTooLarge, kNotAFile, kFailed };

// Reads the whole file at `path`, refusing before reading a byte one larger than `mostBytes` or
// anything that is not a plain file (a folder, a device, a pipe). At kFailed errno says why.
ReadWhole ReadWholeFile(const std::string& path, size_t mostBytes, std::string* bytes);

// Puts `bytes` at `path` whole: written to a new file beside it, synced to the disk, renamed
// over the old and the folder synced, so that whatever ends the program meanwhile, `path` holds
// the old bytes or the new. False, with errno set and the old file as it was, when it cannot.
bool ReplaceWholeFile(const std::string& path, const std::string& bytes);

// Renames `path` to `aside`, which must not be there; false, with errno set, when it cannot.
bool MoveFileAside(const std::string& path, const std::string& aside);

// Takes away the file at `path`, for good (the folder synced after); false, with errno set, when
// it cannot.
bool RemoveSavedFile(const std::string& path);

// Whether anything, file or folder, is at `path`.
bool SomethingAt(const std::string& path);

// The folder's lock, held by one program at a time: taken before a file of it is read to be
// merged and written, let go once it is written. Waits while another program holds it (on the
// page, where each run has its files to itself, letting go hands the folder to the page to
// keep). False, with errno set, when the lock cannot be made.
struct FolderLock {
    intptr_t handle = -1;
};
bool LockSavedFolder(const std::string& folder, FolderLock* lock);
void UnlockSavedFolder(FolderLock* lock);

