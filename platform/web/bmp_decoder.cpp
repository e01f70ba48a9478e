// SPDX-License-Identifier: MIT
// The picture decoder the browser build uses: stb_image, for the BMP formats of the resources.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
