// SPDX-License-Identifier: MIT
// The program's command-line options.
#pragma once

#include <cstdint>

struct Options {
    const char* recordPath = nullptr;     // --record FILE
    const char* replayPath = nullptr;     // --replay FILE
    const char* checksumsPath = nullptr;  // --checksums FILE, with --replay or --record
    bool headless = false;                // --headless, with --replay and --checksums: no display needed
    bool noSave = false;                  // --no-save: no saved file read or written
    int32_t scale = 0;                    // --scale N, 1 to 8; 0 follows the desktop
    bool help = false;                    // --help: the usage and the options, and no game
    bool version = false;                 // --version: the version, and no game
};

extern Options g_options;

// Reads the options; false, with a line saying why and a line of usage on standard error, when
// they are wrong. Each option is given once at most.
bool ParseOptions(int argc, const char* const* argv);

// Answers --help or --version on standard output; false when neither was given, and the game
// is to be played.
bool AnswerAtOnce();

// Whether the run reads and writes the player's saved files: not with --no-save, and never in a
// replay, which plays the same game on any machine.
bool KeepsSavedFiles();

// Whether a replay is played for its checksums: as fast as it can, heard by nobody.
bool PlaysForChecksums();
