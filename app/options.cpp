// SPDX-License-Identifier: MIT
// Reading the command line. Without options the game plays as it always has.
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "lodestack_version.h"

Options g_options;

namespace {

constexpr const char* kUsage =
    "usage: lodestack [--scale N] [--no-save] [--record FILE | --replay FILE] [--checksums FILE] [--headless]\n";

// What --help says after the usage: a line for each option.
constexpr const char* kOptionLines =
    "\n"
    "  --scale N         show the game N times larger, 1 to 8, as large as fits the screen;\n"
    "                    without it the window follows the desktop's scale\n"
    "  --no-save         keep nothing: no best scores or settings read or written\n"
    "  --record FILE     record the game into FILE, a new file\n"
    "  --replay FILE     play the recording FILE again, at the pace it was played\n"
    "  --checksums FILE  with --replay or --record: write a line for each frame into FILE,\n"
    "                    then the final score and level\n"
    "  --headless        with --replay and --checksums: play as fast as it can, with no display\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "A FILE of - is standard input for --replay and standard output for the others;\n"
    "one file is never used for two of them.\n";

// The options that take a value, and where each keeps it.
struct ValueOption {
    const char* name;
    const char** text;  // null for --scale, whose value is a number
};

bool Refuse(const char* why, const char* what)
{
    std::fprintf(stderr, "Lodestack: %s%s\n%s", why, what, kUsage);
    return false;
}

// A scale is written in plain digits, with no sign, space or leading zero.
bool ParseScale(const char* text, int32_t* scale)
{
    if (std::strlen(text) != 1 || text[0] < '1' || text[0] > '8')
        return false;
    *scale = text[0] - '0';
    return true;
}

bool ParseValue(const ValueOption& option, const char* value)
{
    if (option.text == nullptr) {
        if (!ParseScale(value, &g_options.scale))
            return Refuse("--scale takes a whole number from 1 to 8, not ", value);
        return true;
    }
    *option.text = value;
    return true;
}

// A value is never an option: `--record --headless` has left out the file. A lone `-` is a
// value, standard input or output.
bool LooksLikeOption(const char* value) { return value[0] == '-' && value[1] != '\0'; }

bool Given(const ValueOption& option)
{
    return option.text != nullptr ? *option.text != nullptr : g_options.scale != 0;
}

}  // namespace

bool KeepsSavedFiles()
{
    return !g_options.noSave && g_options.replayPath == nullptr && !g_options.headless;
}

bool PlaysForChecksums()
{
    return g_options.replayPath != nullptr && g_options.checksumsPath != nullptr;
}

bool ParseOptions(int argc, const char* const* argv)
{
    g_options = Options{};
    const ValueOption valueOptions[] = {
        {"--record", &g_options.recordPath},
        {"--replay", &g_options.replayPath},
        {"--checksums", &g_options.checksumsPath},
        {"--scale", nullptr},
    };
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const struct {
            const char* name;
            bool* given;
        } flags[] = {
            {"--headless", &g_options.headless},
            {"--no-save", &g_options.noSave},
            {"--help", &g_options.help},
            {"--version", &g_options.version},
        };
        bool* flag = nullptr;
        for (const auto& candidate : flags)
            if (std::strcmp(name, candidate.name) == 0)
                flag = candidate.given;
        if (flag != nullptr) {
            if (*flag)
                return Refuse(name, " is given twice");
            *flag = true;
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : valueOptions)
            if (std::strcmp(name, candidate.name) == 0)
                option = &candidate;
        if (option == nullptr)
            return Refuse("unknown option ", name);
        if (Given(*option))
            return Refuse(name, " is given twice");
        if (i + 1 >= argc || LooksLikeOption(argv[i + 1]))
            return Refuse("a value is missing after ", name);
        if (!ParseValue(*option, argv[++i]))
            return false;
    }
    // Asked for help or the version, a player wants no game, and nothing else is checked.
    if (g_options.help || g_options.version)
        return true;
    if (g_options.recordPath != nullptr && g_options.replayPath != nullptr)
        return Refuse("--record and --replay cannot go together", "");
    if (g_options.checksumsPath != nullptr && g_options.replayPath == nullptr && g_options.recordPath == nullptr)
        return Refuse("--checksums needs --replay or --record", "");
    if (g_options.headless && !PlaysForChecksums())
        return Refuse("--headless needs --replay and --checksums: a game nobody sees cannot be played", "");
    return true;
}

bool AnswerAtOnce()
{
    if (g_options.help)
        std::printf("%s%s", kUsage, kOptionLines);
    else if (g_options.version)
        std::printf("lodestack %s\n", LODESTACK_VERSION);
    else
        return false;
    std::fflush(stdout);
    return true;
}
