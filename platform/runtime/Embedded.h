#pragma once
// Texts and files compiled into the program, found by their flat name
// ("config/game-config.json" is "config_game_config_json"). Lookup is exact and case-sensitive.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::embedded {

// Called by the build's generated table at static initialisation.
void add(const char* flatName, const unsigned char* data, std::size_t size);

// The content stored under a flat name, or nothing when there is none.
std::optional<std::string_view> find(std::string_view flatName);

}  // namespace platform::embedded
