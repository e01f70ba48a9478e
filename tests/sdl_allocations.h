// SPDX-License-Identifier: MIT
// SDL's allocations watched in a test: made to fail on demand, and the largest request noted.
// Installed before SDL allocates anything; it hands every call on to SDL's own allocator.
#pragma once

#include <SDL.h>

#include <cstddef>

inline SDL_malloc_func g_sdlMalloc = nullptr;
inline SDL_calloc_func g_sdlCalloc = nullptr;
inline SDL_realloc_func g_sdlRealloc = nullptr;
inline SDL_free_func g_sdlFree = nullptr;
inline bool g_allocationsFail = false;
inline size_t g_largestAllocation = 0;
inline void (*g_onFree)(void* memory) = nullptr;

// Requests this large are refused outright, so that a test of a huge one never gets the memory.
constexpr size_t kRefusedAllocation = size_t{1} << 30;

inline bool Refuse(size_t bytes)
{
    if (bytes > g_largestAllocation)
        g_largestAllocation = bytes;
    return g_allocationsFail || bytes >= kRefusedAllocation;
}

inline void* WatchedMalloc(size_t bytes) { return Refuse(bytes) ? nullptr : g_sdlMalloc(bytes); }
inline void* WatchedCalloc(size_t count, size_t bytes)
{
    return Refuse(count * bytes) ? nullptr : g_sdlCalloc(count, bytes);
}
inline void* WatchedRealloc(void* memory, size_t bytes)
{
    return Refuse(bytes) ? nullptr : g_sdlRealloc(memory, bytes);
}
inline void WatchedFree(void* memory)
{
    if (g_onFree != nullptr)
        g_onFree(memory);
    g_sdlFree(memory);
}

inline void WatchSdlAllocations()
{
    if (g_sdlMalloc != nullptr)
        return;
    SDL_GetMemoryFunctions(&g_sdlMalloc, &g_sdlCalloc, &g_sdlRealloc, &g_sdlFree);
    SDL_SetMemoryFunctions(WatchedMalloc, WatchedCalloc, WatchedRealloc, WatchedFree);
}
