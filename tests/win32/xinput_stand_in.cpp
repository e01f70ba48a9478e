// SPDX-License-Identifier: MIT
// A stand-in for XInput's library in the tests under Wine, which put it beside the game as
// xinput1_4.dll (or xinput9_1_0.dll): the pads plugged in and their states come from a script
// file, named by LODESTACK_TEST_PADS, that the test rewrites as it plays. One line a pad:
//
//     SLOT BUTTONS STICK-X STICK-Y     e.g. "0 1000 0 -20000": pad 0, A held, the left stick down
//
// with BUTTONS in XInput's bits (hex) and the stick as XInput reads it, Y positive upwards. A slot
// with no line has no pad. A line "dpi N X Y" makes the stand-in send the game's window, once
// for each new line, the message Windows sends when the window moves to a monitor of N dots per
// inch, suggesting a rectangle whose top-left corner is (X, Y): Wine never sends it, and the
// stand-in runs inside the game's process, where the message's rectangle can point.
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Script {
    bool plugged[XUSER_MAX_COUNT];
    XINPUT_GAMEPAD pads[XUSER_MAX_COUNT];
    char dpiLine[64];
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
        if (std::strncmp(line, "dpi ", 4) == 0)
            std::snprintf(script.dpiLine, sizeof script.dpiLine, "%s", line);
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

// Sends the DPI change of a line not sent before.
void SendDpiChange(const char* dpiLine)
{
    static char sent[64] = "";
    unsigned dpi = 0;
    int x = 0, y = 0;
    if (std::strcmp(dpiLine, sent) == 0 || std::sscanf(dpiLine, "dpi %u %d %d", &dpi, &x, &y) != 3)
        return;
    std::snprintf(sent, sizeof sent, "%s", dpiLine);
    const HWND window = FindWindowA("Lodestack", nullptr);
    const int side = static_cast<int>(480 * dpi / 96);
    RECT suggested = {x, y, x + side, y + side};
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace

// The packet number, which changes with each new state, is not read by the game and stays 0.
extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state)
{
    const Script script = ReadScript();
    SendDpiChange(script.dpiLine);
    if (slot >= XUSER_MAX_COUNT || !script.plugged[slot])
        return ERROR_DEVICE_NOT_CONNECTED;
    state->dwPacketNumber = 0;
    state->Gamepad = script.pads[slot];
    return ERROR_SUCCESS;
}
