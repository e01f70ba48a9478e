// SPDX-License-Identifier: MIT
// How a fuzzer reports a broken property: one line on standard error, then a crash, so that
// libFuzzer keeps the input that led there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void Fault(const std::string& what)
{
    std::fprintf(stderr, "FAULT: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}
