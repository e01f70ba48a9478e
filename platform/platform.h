// The seam: the only way the rules and the loop reach the clock, the keys, sound and the window.
// Each backend (platform/sdl, platform/win32, platform/fake) defines these; one is chosen at link time.
#pragma once

#include <cstdint>

// Key codes the rules speak; backends translate their own key codes into these.
enum Key : int32_t {
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

// Milliseconds since some fixed moment, wrapping at 2^32. Read by the frame loop's
// clocks and by the random generator's seeding.
uint32_t TickCount();

// Whether the key is held at this very moment. Asked by PollInput for Esc, Down, Left and Right.
bool IsKeyDown(int32_t key);

// Starts the sound resource `soundId` in the background, cutting off whatever plays.
// Called by the menu keys, the rotate key and the first frame of a row-clear flash.
void PlayCue(int32_t soundId);

// Silences whatever sound plays. Called by PollInput when a soft drop ends.
void StopSound();

// Asks the frame loop to end with `exitCode`. Called by the menu's Exit item.
void PostQuit(int32_t exitCode);
