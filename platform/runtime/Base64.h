#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 3 bytes become 4 letters; a last group of 1 or 2 bytes is padded with "==" or "=".
std::string base64Encode(std::span<const uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Drops the padding ("==" when the second-last character is "=", else one "=") and decodes
// the rest; bits left over after the last whole byte are dropped. A character outside the
// alphabet throws ScriptError("Invalid Base64 character").
std::vector<uint8_t> base64Decode(std::string_view text);

}  // namespace platform
