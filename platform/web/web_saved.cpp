// SPDX-License-Identifier: MIT
// The seam's saved folder lock on the page. The program is its tab's one thread, and no other
// run in the tab reads or writes the files meanwhile; letting go of the lock hands the folder,
// as it now stands, to the page, which keeps it in the browser's storage (platform/web/index.html).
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
