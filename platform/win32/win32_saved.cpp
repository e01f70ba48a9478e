// SPDX-License-Identifier: MIT
// Win32 backend of the seam's saved files: %APPDATA%\Lodestack\, a new file flushed and moved
// over the old with MOVEFILE_WRITE_THROUGH, and the folder's lock with LockFileEx. Names are
// UTF-8 above the seam and wide here.
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/win32/win32_errors.h"
#include "seam/saved.h"

namespace {

// The tests end a save at each of its steps, as a kill at that moment would: the step to die at,
// counted on from one save of the run to the next (1 to 6 for its first, 7 to 12 for its second).
int g_savesStarted = 0;
constexpr int kStepsOfASave = 6;

void DieHereIfTestAsks(int step)
{
    const char* asked = std::getenv("LODESTACK_TEST_SAVE_DIES_AT");
    // The count goes up before a save's first step, so step 3 of the second save is (2 - 1) * 6 +
    // 3 = 9. Text that is no number reads as 0, which matches no step.
    if (asked != nullptr && std::atoi(asked) == (g_savesStarted - 1) * kStepsOfASave + step)
        TerminateProcess(GetCurrentProcess(), 9);
}

// The tests widen the moment between a table read and its new one written, to see that two
// programs at once, each waiting for the other's lock, lose no score.
void HoldIfTestAsks()
{
    const char* asked = std::getenv("LODESTACK_TEST_SAVE_HOLD_MS");
    if (asked != nullptr)
        Sleep(static_cast<DWORD>(std::atoi(asked)));
}

std::wstring Wide(const std::string& text)
{
    // Given -1, the call counts the closing null too: "abc" gives 4 and an empty text 1, so 0 can
    // only mean failure.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    // Drops that null, "abc" going from 4 to 3; after a failed conversion the single placeholder
    // goes, leaving an empty string.
    wide.resize(wide.size() - 1);
    return wide;
}

std::string Narrow(const wchar_t* text)
{
    // The length is in UTF-8 bytes with the null, so one accented letter of two bytes gives 3.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

// Returns false so that callers can end with it or chain it after ||. It must come before any
// other Win32 call, which could overwrite the last error.
bool Fail()
{
    SetErrnoFrom(GetLastError());
    return false;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    // Two writes give the tests a moment with the file half written. 5 bytes go as 2 and 3, 1 byte
    // as 0 and 1; with none, nothing is written and the call succeeds.
    const DWORD half = static_cast<DWORD>(bytes.size() / 2);
    const DWORD parts[2] = {half, static_cast<DWORD>(bytes.size()) - half};
    DWORD done = 0;
    for (int part = 0; part < 2; ++part) {
        DWORD wrote = 0;
        if (parts[part] > 0 && (WriteFile(file, bytes.data() + done, parts[part], &wrote, nullptr) == 0 ||
                                wrote != parts[part]))
            return Fail();
        done += wrote;
        if (part == 0)
            DieHereIfTestAsks(2);
    }
    return true;
}

}  // namespace

// Every kind shares one folder. The closing backslash matters: file names are appended directly,
// and MakeSavedFolder makes only what stands before a backslash.
bool SavedFolderOf(SavedKind, std::string* folder)
{
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || appData[0] == L'\0')
        return false;
    *folder = Narrow(appData) + "\\Lodestack\\";
    return true;
}

bool MakeSavedFolder(const std::string& folder)
{
    const std::wstring wide = Wide(folder);
    for (size_t slash = wide.find(L'\\', 3); slash != std::wstring::npos; slash = wide.find(L'\\', slash + 1)) {
        const std::wstring upTo = wide.substr(0, slash);
        if (CreateDirectoryW(upTo.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS)
            return Fail();
    }
    // "Already exists" is also the answer when a plain file has the name, so what stands there is
    // checked at the end.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Fail();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The bytes are for use only with kRead; each other outcome has its own value, and errno is set
// only for kFailed.
ReadWhole ReadWholeFile(const std::string& path, size_t mostBytes, std::string* bytes)
{
    bytes->clear();
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return ReadWhole::kMissing;
        SetErrnoFrom(error);
        return ReadWhole::kFailed;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return ReadWhole::kNotAFile;
    // Sharing everything lets another program write, rename or delete the file while it is read
    // here.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fail();
        return ReadWhole::kFailed;
    }
    LARGE_INTEGER size = {};
    if (GetFileType(file) != FILE_TYPE_DISK || GetFileSizeEx(file, &size) == 0) {
        CloseHandle(file);
        return ReadWhole::kNotAFile;
    }
    if (static_cast<uint64_t>(size.QuadPart) > mostBytes) {
        CloseHandle(file);
        return ReadWhole::kTooLarge;
    }
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read without asking for any bytes.
    const bool read = bytes->empty() || ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) != 0;
    if (!read)
        Fail();
    CloseHandle(file);
    if (!read)
        return ReadWhole::kFailed;
    // The file may have shrunk since its size was taken, so only what came is kept.
    bytes->resize(got);
    return ReadWhole::kRead;
}

bool ReplaceWholeFile(const std::string& path, const std::string& bytes)
{
    // Saves are made under the folder's lock, so one name for the new file is enough.
    const std::wstring wide = Wide(path);
    const std::wstring fresh = wide + L".new";
    g_savesStarted += 1;
    HoldIfTestAsks();
    // A save killed midway leaves its new file behind, and CREATE_NEW would then refuse the name.
    DeleteFileW(fresh.c_str());
    const HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail();
    DieHereIfTestAsks(1);
    const bool written = WriteAll(file, bytes);
    if (written)
        DieHereIfTestAsks(3);
    // The flush comes before the move, so the old file is replaced only by one already written
    // out. After a failed write it is skipped, keeping that write's errno.
    const bool flushed = written && (FlushFileBuffers(file) != 0 || Fail());
    // Kept aside because closing and deleting may change errno.
    const int error = errno;
    CloseHandle(file);
    if (!flushed) {
        DeleteFileW(fresh.c_str());
        errno = error;
        return false;
    }
    DieHereIfTestAsks(4);
    if (MoveFileExW(fresh.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        Fail();
        const int moveError = errno;
        DeleteFileW(fresh.c_str());
        errno = moveError;
        return false;
    }
    DieHereIfTestAsks(5);
    return true;
}

// Without the replace flag, the move fails if the name aside is taken.
bool MoveFileAside(const std::string& path, const std::string& aside)
{
    return MoveFileExW(Wide(path).c_str(), Wide(aside).c_str(), MOVEFILE_WRITE_THROUGH) != 0 || Fail();
}

bool RemoveSavedFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0 || Fail(); }

// A folder counts as well.
bool SomethingAt(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool LockSavedFolder(const std::string& folder, FolderLock* lock)
{
    const std::wstring name = Wide(folder + "lock");
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail();
    OVERLAPPED whole = {};
    // With no flag to fail at once, this waits until another holder lets go. The locked byte need
    // not exist, so the file can stay empty.
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole) == 0) {
        Fail();
        const int error = errno;
        CloseHandle(file);
        errno = error;
        return false;
    }
    // The handle stays open for as long as the lock is held.
    lock->handle = reinterpret_cast<intptr_t>(file);
    return true;
}

void UnlockSavedFolder(FolderLock* lock)
{
    // -1 marks a lock not held, so unlocking twice does nothing.
    if (lock->handle == -1)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(lock->handle));  // closing lets go of the lock
    lock->handle = -1;
}
