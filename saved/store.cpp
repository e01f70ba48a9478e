// SPDX-License-Identifier: MIT
// The player's files read and written safely, over the seam's saved files.
#include "saved/store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool g_kept = false;
bool g_folderFaultSaid = false;

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string Reason(int error) { return std::strerror(error); }

// The time now in UTC, in `format` (strftime's); the game has one thread, so gmtime's own
// copy is safe.
std::string UtcNow(const char* format)
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, format, std::gmtime(&now));
    return text;
}

}  // namespace

void KeepSavedFiles(bool kept) { g_kept = kept; }

bool SavedFilesKept() { return g_kept; }

void SayAboutSaved(const std::string& line)
{
    std::fprintf(stderr, "Lodestack: %s\n", line.c_str());
    std::fflush(stderr);
}

bool SavedPath(SavedKind kind, const char* name, std::string* path)
{
    if (!g_kept)
        return false;
    std::string folder;
    if (!SavedFolderOf(kind, &folder)) {
        if (!g_folderFaultSaid)
            SayAboutSaved("no folder to keep the scores and settings in (no home folder): nothing is kept");
        g_folderFaultSaid = true;
        return false;
    }
    *path = folder + name;
    return true;
}

SavedFile ReadSavedText(const std::string& path, size_t mostBytes, std::string* text)
{
    std::string why;
    switch (ReadWholeFile(path, mostBytes, text)) {
    case ReadWhole::kRead: return SavedFile::kText;
    case ReadWhole::kMissing: return SavedFile::kFree;
    case ReadWhole::kTooLarge: why = "larger than any such file can be (" + std::to_string(mostBytes) + " bytes)"; break;
    case ReadWhole::kNotAFile: why = "not a plain file"; break;
    case ReadWhole::kFailed: why = "cannot be read: " + Reason(errno); break;
    }
    return SetAside(path, why) ? SavedFile::kFree : SavedFile::kBlocked;
}

bool SetAside(const std::string& path, const std::string& why)
{
    // A second one set aside within the same second gets a number of its own.
    const std::string base = path + ".bad-" + UtcNow("%Y%m%d-%H%M%S");
    std::string aside = base;
    for (int count = 2; SomethingAt(aside) && count < 1000; ++count)
        aside = base + "-" + std::to_string(count);
    if (MoveFileAside(path, aside)) {
        SayAboutSaved(path + ": " + why + "; moved aside to " + aside);
        return true;
    }
    SayAboutSaved(path + ": " + why + "; it cannot be moved aside (" + Reason(errno) + "), so it is left as it is");
    return false;
}

bool WriteSavedText(const std::string& path, const std::string& text)
{
    if (ReplaceWholeFile(path, text))
        return true;
    SayAboutSaved(path + " could not be saved: " + Reason(errno) + "; the one before is kept");
    return false;
}

FolderLock LockFolderOf(const std::string& path)
{
    // A folder that cannot be made or locked cannot be written either, which the save says.
    FolderLock lock;
    if (MakeSavedFolder(FolderOf(path)))
        LockSavedFolder(FolderOf(path), &lock);
    return lock;
}

std::string DateNow() { return UtcNow("%Y-%m-%dT%H:%M:%SZ"); }
