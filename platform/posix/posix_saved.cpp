// SPDX-License-Identifier: MIT
// The seam's saved files on a POSIX system: the XDG folders, a new file synced and renamed over
// the old with its folder synced.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "seam/saved.h"

namespace {

// The tests end a save at each of its steps, as a kill -9 at that moment would, to see that
// every one leaves a whole file: the number of the step to die at, the steps of a run's saves
// counted on from one save to the next (1 to 6 for its first, 7 to 12 for its second).
int g_savesStarted = 0;
constexpr int kStepsOfASave = 6;

void DieHereIfTestAsks(int step)
{
    const char* asked = std::getenv("LODESTACK_TEST_SAVE_DIES_AT");
    if (asked != nullptr && std::atoi(asked) == (g_savesStarted - 1) * kStepsOfASave + step)
        raise(SIGKILL);
}

// The tests widen the moment between a table read and its new one written, to see that two
// programs at once, each waiting for the other's lock, lose no score.
void HoldIfTestAsks()
{
    const char* asked = std::getenv("LODESTACK_TEST_SAVE_HOLD_MS");
    if (asked != nullptr)
        usleep(static_cast<useconds_t>(std::atoi(asked)) * 1000);
}

// XDG's folder for the kind, else its default under the home folder; a relative one counts for
// nothing, as XDG says.
bool BaseFolder(const char* variable, const char* underHome, std::string* folder)
{
    const char* base = std::getenv(variable);
    if (base != nullptr && base[0] == '/') {
        *folder = base;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return false;
    *folder = std::string(home) + underHome;
    return true;
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Half first, so that a test can end the save in the middle of the new file.
        const size_t half = bytes.size() / 2;
        const size_t upTo = done < half ? half : bytes.size();
        const ssize_t wrote = write(descriptor, bytes.data() + done, upTo - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(wrote);
        if (done == half)
            DieHereIfTestAsks(2);
    }
    return true;
}

bool SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;  // some file systems sync no folder
    close(descriptor);
    return synced;
}

// Gives errno back after the cleaning up that may change it.
bool FailKeeping(int error)
{
    errno = error;
    return false;
}

}  // namespace

bool SavedFolderOf(SavedKind kind, std::string* folder)
{
    const bool known = kind == SavedKind::kScores ? BaseFolder("XDG_DATA_HOME", "/.local/share", folder)
                                                   : BaseFolder("XDG_CONFIG_HOME", "/.config", folder);
    if (known)
        *folder += "/lodestack/";
    return known;
}

bool MakeSavedFolder(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string upTo = folder.substr(0, slash);
        if (mkdir(upTo.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status = {};
    if (stat(folder.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return FailKeeping(ENOTDIR);
    return true;
}

ReadWhole ReadWholeFile(const std::string& path, size_t mostBytes, std::string* bytes)
{
    bytes->clear();
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? ReadWhole::kMissing : ReadWhole::kFailed;
    if (!S_ISREG(status.st_mode))
        return ReadWhole::kNotAFile;
    if (static_cast<uint64_t>(status.st_size) > mostBytes)
        return ReadWhole::kTooLarge;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return ReadWhole::kFailed;
    // One byte more than may be, to see a file that grew since it was looked at.
    bytes->resize(mostBytes + 1);
    size_t got = 0;
    for (;;) {
        const ssize_t read = ::read(descriptor, bytes->data() + got, bytes->size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            const int error = errno;
            close(descriptor);
            bytes->clear();
            errno = error;
            return ReadWhole::kFailed;
        }
        got += static_cast<size_t>(read);
        if (read == 0 || got == bytes->size())
            break;
    }
    close(descriptor);
    bytes->resize(got);
    return got > mostBytes ? ReadWhole::kTooLarge : ReadWhole::kRead;
}

bool ReplaceWholeFile(const std::string& path, const std::string& bytes)
{
    // Saves are made under the folder's lock, so one name for the new file is enough; one left
    // by a save that was killed is taken away first.
    const std::string fresh = path + ".new";
    g_savesStarted += 1;
    HoldIfTestAsks();
    unlink(fresh.c_str());
    const int descriptor = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    DieHereIfTestAsks(1);
    const bool written = WriteAll(descriptor, bytes);
    if (written)
        DieHereIfTestAsks(3);
    if (!written || fsync(descriptor) != 0) {
        const int error = errno;
        close(descriptor);
        unlink(fresh.c_str());
        return FailKeeping(error);
    }
    DieHereIfTestAsks(4);
    if (close(descriptor) != 0 || rename(fresh.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(fresh.c_str());
        return FailKeeping(error);
    }
    DieHereIfTestAsks(5);
    const bool synced = SyncFolder(FolderOfPath(path));
    DieHereIfTestAsks(6);
    return synced;
}

bool MoveFileAside(const std::string& path, const std::string& aside)
{
    // Under the folder's lock nobody else names a file meanwhile.
    if (SomethingAt(aside))
        return FailKeeping(EEXIST);
    return rename(path.c_str(), aside.c_str()) == 0 && SyncFolder(FolderOfPath(path));
}

bool RemoveSavedFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 && SyncFolder(FolderOfPath(path));
}

bool SomethingAt(const std::string& path)
{
    struct stat status = {};
    return lstat(path.c_str(), &status) == 0;
}
