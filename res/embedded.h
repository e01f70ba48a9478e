// SPDX-License-Identifier: MIT
// The game's pictures, sounds and icon as built into the Linux executable, looked up by id.
#pragma once

#include <cstdint>
#include <span>

enum class ResourceType { kBitmap, kWave, kIcon };

// The bytes of the resource file, or an empty span when there is no such resource.
std::span<const uint8_t> LookUpResource(ResourceType type, int32_t id);

// Lets the system drop the resident pages of resource bytes that have been decoded; they are
// read again from the executable should they ever be needed.
void ForgetResourcePages(std::span<const uint8_t> bytes);
