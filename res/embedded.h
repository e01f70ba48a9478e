// The game's pictures, sounds and icon as built into the Linux executable, looked up by id.
#pragma once

#include <cstdint>
#include <span>

enum class ResourceType { kBitmap, kWave, kIcon };

// The bytes of the resource file, or an empty span when there is no such resource.
std::span<const uint8_t> LookUpResource(ResourceType type, int32_t id);
