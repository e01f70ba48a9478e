// SPDX-License-Identifier: MIT
// A stand-in for XInput's library in the tests under Wine, which put it beside the game as
// xinput1_4.dll (or xinput9_1_0.dll): the pads plugged in and their states come from a script
// file, named by LODESTACK_TEST_PADS, that the test rewrites as it plays. One line a pad:
//
//     SLOT BUTTONS STICK-X STICK-Y     e.g. "0 1000 0 -20000": pad 0, A held, the left stick down
//
// with BUTTONS in XInput's bits (hex) and the stick as XInput reads it, Y positive upwards. A slot
// with no line has no pad. The last other line is a command, carried out once for each new one,
// from inside the game's process, where a message's pointers can point:
//
//     dpi N X Y      the message Windows sends when the window moves to a monitor of N dots per
//                    inch, suggesting a rectangle whose top-left corner is (X, Y); Wine never
//                    sends it
//     scaledsize N   the question Windows asks before that, the window's size at N dots per
//                    inch; the answer goes to standard error as "scaled size at N: 1 960x960"
//                    (0 and the size unchanged where the window leaves it to Windows)
//     size W H       the window made W x H pixels where it stands, as a window manager may
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Script {
    bool plugged[XUSER_MAX_COUNT];
    XINPUT_GAMEPAD pads[XUSER_MAX_COUNT];
    char command[64];
};

// The script as it stands now; an unreadable one has no pad.
Script ReadScript()
{
    Script script = {};
    const char* path = std::getenv("LODESTACK_TEST_PADS");
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr)
        return script;
    char line[128];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned slot = 0, buttons = 0;
        int x = 0, y = 0;
        if (line[0] >= 'a' && line[0] <= 'z')
            std::snprintf(script.command, sizeof script.command, "%s", line);
        else if (std::sscanf(line, "%u %x %d %d", &slot, &buttons, &x, &y) == 4 && slot < XUSER_MAX_COUNT) {
            script.plugged[slot] = true;
            script.pads[slot].wButtons = static_cast<WORD>(buttons);
            script.pads[slot].sThumbLX = static_cast<SHORT>(x);
            script.pads[slot].sThumbLY = static_cast<SHORT>(y);
        }
    }
    std::fclose(file);
    return script;
}

// Carries out a command not carried out before.
void CarryOut(const char* command)
{
    static char done[64] = "";
    if (command[0] == '\0' || std::strcmp(command, done) == 0)
        return;
    std::snprintf(done, sizeof done, "%s", command);
    const HWND window = FindWindowA("Lodestack", nullptr);
    unsigned dpi = 0;
    int x = 0, y = 0;
    if (std::sscanf(command, "dpi %u %d %d", &dpi, &x, &y) == 3) {
        const int side = static_cast<int>(480 * dpi / 96);
        RECT suggested = {x, y, x + side, y + side};
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    } else if (std::sscanf(command, "scaledsize %u", &dpi) == 1) {
        SIZE size = {};
        const LRESULT answer = SendMessageA(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size));
        std::fprintf(stderr, "scaled size at %u: %d %ldx%ld\n", dpi, static_cast<int>(answer), size.cx, size.cy);
        std::fflush(stderr);
    } else if (std::sscanf(command, "size %d %d", &x, &y) == 2) {
        SetWindowPos(window, nullptr, 0, 0, x, y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

// The packet number, which changes with each new state, is not read by the game and stays 0.
extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state)
{
    const Script script = ReadScript();
    CarryOut(script.command);
    if (slot >= XUSER_MAX_COUNT || !script.plugged[slot])
        return ERROR_DEVICE_NOT_CONNECTED;
    state->dwPacketNumber = 0;
    state->Gamepad = script.pads[slot];
    return ERROR_SUCCESS;
}
