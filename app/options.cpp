// SPDX-License-Identifier: MIT
// Reading the command line. Without options the game plays as it always has.
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Options g_options;

namespace {

constexpr const char* kUsage =
    "usage: lodestack [--scale N] [--record FILE]\n"
    "       lodestack --replay FILE [--checksums FILE [--headless]]\n";

bool Refuse(const char* why, const char* what)
{
    std::fprintf(stderr, "Lodestack: %s%s\n%s", why, what, kUsage);
    return false;
}

bool ParseScale(const char* text, int32_t* scale)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 8)
        return false;
    *scale = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv)
{
    g_options = Options{};
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const bool takesValue = std::strcmp(name, "--record") == 0 ||
                                std::strcmp(name, "--replay") == 0 ||
                                std::strcmp(name, "--checksums") == 0 ||
                                std::strcmp(name, "--scale") == 0;
        if (std::strcmp(name, "--headless") == 0) {
            g_options.headless = true;
            continue;
        }
        if (!takesValue)
            return Refuse("unknown option ", name);
        if (i + 1 >= argc)
            return Refuse("a value is missing after ", name);
        const char* value = argv[++i];
        if (std::strcmp(name, "--record") == 0)
            g_options.recordPath = value;
        else if (std::strcmp(name, "--replay") == 0)
            g_options.replayPath = value;
        else if (std::strcmp(name, "--checksums") == 0)
            g_options.checksumsPath = value;
        else if (!ParseScale(value, &g_options.scale))
            return Refuse("--scale takes a whole number from 1 to 8, not ", value);
    }
    if (g_options.recordPath != nullptr && g_options.replayPath != nullptr)
        return Refuse("--record and --replay cannot go together", "");
    if (g_options.checksumsPath != nullptr && g_options.replayPath == nullptr)
        return Refuse("--checksums needs --replay", "");
    if (g_options.headless && g_options.checksumsPath == nullptr)
        return Refuse("--headless needs --checksums: a game nobody sees cannot be played", "");
    return true;
}
