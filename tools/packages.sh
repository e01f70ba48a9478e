# SPDX-License-Identifier: MIT
# Debian packages the build, the game and the tests need, and a helper that installs the missing ones.

BUILD_PACKAGES=(cmake g++ make libsdl2-dev)
TEST_PACKAGES=(libgtest-dev libx11-dev g++-mingw-w64-x86-64
               binutils-mingw-w64-x86-64 wine64 xvfb xdotool x11-utils imagemagick desktop-file-utils
               appstream)
# What tools/release.sh needs to make the packages (the Windows installer with wixl and msitools,
# on a clock stopped by faketime), and what the tests of the packages and of the generator need
# on top.
RELEASE_PACKAGES=(git dpkg-dev file g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 python3 wixl msitools
                  faketime)
TEST_PACKAGES+=(git dpkg-dev file lintian unzip python3 python3-pil fonts-dejavu-core wixl msitools faketime)
# A window manager, for the Linux test of fullscreen and of the drag at a larger scale.
TEST_PACKAGES+=(openbox)
# strace, for the Linux tests that count the reads of the X connection and that see which files
# a game over opens.
TEST_PACKAGES+=(strace)
BENCH_PACKAGES=(libbenchmark-dev libxext-dev)
GENERATOR_PACKAGES=(python3 python3-pil fonts-dejavu-core)
# The fuzzers: clang with its libFuzzer and sanitizer runtimes, llvm's symbolizer for readable
# crash reports, and python3 for the script tool.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14 python3)
# The browser program (Emscripten, the parser its optimiser loads, the picture decoder), and
# the two browsers and the runtime its tests and benchmark drive it with.
WEB_PACKAGES=(emscripten node-acorn libstb-dev)
WEB_TEST_PACKAGES=(chromium firefox-esr nodejs imagemagick)

require_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Please install these Debian packages first (as root):" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
    fi
}
