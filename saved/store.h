// SPDX-License-Identifier: MIT
// The player's files, read and written safely: a file that cannot be trusted is set aside with
// one line saying why, a save that fails keeps the old file with one line, and nothing is read or
// written unless the run keeps files.
#pragma once

#include <cstddef>
#include <string>

#include "seam/saved.h"

// Whether this run reads and writes the player's files: not with --no-save, nor in a replay or
// a headless run. Nothing is kept until the run says so.
void KeepSavedFiles(bool kept);
bool SavedFilesKept();

// Where the file `name` of `kind` lives; false when the run keeps no files or the system names
// no folder for them (said in one line, once).
bool SavedPath(SavedKind kind, const char* name, std::string* path);

// What is at a saved file's name once it is read: its text; nothing, so that the name is free to
// write; or something that could not be read nor moved aside, which must not be written over.
enum class SavedFile { kText, kFree, kBlocked };

// Reads the file at `path`. One that is too large for any such file (more than `mostBytes`), not
// a plain file or unreadable is set aside.
SavedFile ReadSavedText(const std::string& path, size_t mostBytes, std::string* text);

// Moves the file at `path` aside, to `path.bad-DATE`, never over another, with one line saying
// `why`: it is kept for the player, and never written over. Whether it was moved.
bool SetAside(const std::string& path, const std::string& why);

// Puts `text` whole at `path`; on a failure (a full disk, a folder that is read-only) one line
// says so, and the old file stays as it was.
bool WriteSavedText(const std::string& path, const std::string& text);

// Takes the lock of the folder `path` is in, the folder made first where it is missing, for
// reading, merging and writing one file of it while another program may do the same;
// UnlockSavedFolder lets go. Without a lock (a read-only folder) the file is read all the same,
// and a save says why it failed.
FolderLock LockFolderOf(const std::string& path);

// One line on standard error, "Lodestack: " first.
void SayAboutSaved(const std::string& line);

// The time now in UTC, as "2026-12-19T08:30:37Z".
std::string DateNow();
