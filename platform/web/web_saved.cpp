// SPDX-License-Identifier: MIT
// The seam's saved folder lock on the page. Each run of the program has its files to itself, in
// its memory, and one thread, so the lock keeps nobody out; letting go of it hands the folder, as
// the run has written it, to the page, which keeps it in the browser's storage
// (platform/web/index.html).
#include <emscripten.h>

#include "seam/saved.h"

namespace {

EM_JS(void, KeepFolderInBrowser, (const char* folder), {
    const keep = Module['keepSavedFolder'];
    if (keep)
        keep(UTF8ToString(folder));
});

std::string g_lockedFolder;

}  // namespace

bool LockSavedFolder(const std::string& folder, FolderLock* lock)
{
    g_lockedFolder = folder;
    lock->handle = 1;
    return true;
}

void UnlockSavedFolder(FolderLock* lock)
{
    if (lock->handle < 0)
        return;
    lock->handle = -1;
    KeepFolderInBrowser(g_lockedFolder.c_str());
}
