// SPDX-License-Identifier: MIT
// The frames and rectangles of a script that bench/frame_script.cpp makes from a recording, one
// line a frame ("TICK X Y W H X Y W H ..."), as the floor presenters read it.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

constexpr int kScriptFrameSide = 480;

struct ScriptRect {
    int x, y, width, height;
};

struct ScriptFrame {
    int64_t tick;
    std::vector<ScriptRect> rects;
};

inline std::vector<ScriptFrame> ReadFrameScript(const char* path)
{
    std::vector<ScriptFrame> frames;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        ScriptFrame frame{};
        fields >> frame.tick;
        for (ScriptRect rect{}; fields >> rect.x >> rect.y >> rect.width >> rect.height;)
            frame.rects.push_back(rect);
        frames.push_back(frame);
    }
    return frames;
}
