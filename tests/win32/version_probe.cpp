// SPDX-License-Identifier: MIT
// Prints the version resource of an executable: its fixed version, its flags and two strings.
#include <windows.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    DWORD handle = 0;
    // A size of 0 means the version data cannot be had; the buffer is then empty, and the test of
    // size below ends the run with status 1 before anything is read into it.
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &handle);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, data.data())) {
        std::printf("no version resource\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" holds the fixed part. The pointer set here leads into data and is not a
    // copy, so data must outlive it.
    VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length);
    // Each DWORD packs two 16-bit parts, the high one first: MS 0x00010002 with LS 0x00030004
    // prints 1.2.3.4.
    std::printf("file %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    std::printf("product %u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
    std::printf("flags%s%s%s\n", fixed->dwFileFlags & VS_FF_DEBUG ? " debug" : "",
                fixed->dwFileFlags & VS_FF_PRIVATEBUILD ? " private" : "",
                fixed->dwFileFlags & VS_FF_SPECIALBUILD ? " special" : "");
    for (const char* name : {"FileVersion", "ProductVersion", "ProductName"}) {
        char path[80];
        std::snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", name);
        char* value = nullptr;
        // A string absent from the 040904B0 table prints no line and leaves the exit status 0.
        if (VerQueryValueA(data.data(), path, reinterpret_cast<void**>(&value), &length))
            std::printf("%s %s\n", name, value);
    }
    return 0;
}
