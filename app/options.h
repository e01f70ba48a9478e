// SPDX-License-Identifier: MIT
// The program's command-line options.
#pragma once

#include <cstdint>

struct Options {
    const char* recordPath = nullptr;     // --record FILE
    const char* replayPath = nullptr;     // --replay FILE
    const char* checksumsPath = nullptr;  // --checksums FILE, with --replay or --record
    bool headless = false;                // --headless, with --replay and --checksums: no display needed
    int32_t scale = 0;                    // --scale N, 1 to 8; 0 follows the desktop
};

extern Options g_options;

// Reads the options; false, with a line saying why and a line of usage on standard error, when
// they are wrong. Each option is given once at most.
bool ParseOptions(int argc, const char* const* argv);

// Whether a replay is played for its checksums: as fast as it can, heard by nobody.
bool PlaysForChecksums();
