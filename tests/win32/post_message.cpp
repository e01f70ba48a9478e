// SPDX-License-Identifier: MIT
// Posts messages to the window of a given title, in order, as the platform would deliver them:
// for the tests of what the game makes of messages that real keys cannot send on their own.
// usage: post_message TITLE MESSAGE,WPARAM,LPARAM...   (numbers in C notation, 0x for hex)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: post_message TITLE MESSAGE,WPARAM,LPARAM...\n");
        return 2;
    }
    const HWND window = FindWindowA(nullptr, argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "post_message: no window titled %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        char* field = argv[i];
        const auto message = static_cast<UINT>(std::strtoul(field, &field, 0));
        const auto wParam = static_cast<WPARAM>(std::strtoull(field + (*field == ','), &field, 0));
        const auto lParam = static_cast<LPARAM>(std::strtoull(field + (*field == ','), &field, 0));
        if (*field != '\0' || !PostMessageA(window, message, wParam, lParam)) {
            std::fprintf(stderr, "post_message: cannot post %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
