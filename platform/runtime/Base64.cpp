/*
 * Converts bytes to Base64 text and back by shifting them through an integer. The encoder cuts
 * 24-bit groups into four 6-bit indexes; the decoder gathers 6 bits a letter and releases a byte
 * once it has 8. Its lookup table is built at compile time from the encoder's alphabet, so the two
 * always agree.
 */
#include "platform/runtime/Base64.h"

#include <array>

#include "platform/runtime/Errors.h"

namespace platform {
namespace {

// Indexes run from 0 to 63, which leaves -1 free to mark bytes outside the alphabet.
constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (size_t i = 0; i < kBase64Alphabet.size(); ++i) t[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
    uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += kBase64Alphabet[n & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The missing low bits are zero: 0x4D alone gives 19 and 16, so "TQ==".
    uint32_t n = uint32_t(bytes[i]) << 16;
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string base64Encode(std::string_view bytes) {
  return base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> base64Decode(std::string_view text) {
  if (text.size() >= 2 && text[text.size() - 2] == '=') text.remove_suffix(2);
  else if (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int8_t v = kDecode[static_cast<uint8_t>(c)];
    if (v < 0) throw ScriptError("Invalid Base64 character");
    // Bits already used are never cleared; they shift out at the top, and the mask below hides
    // them. After "TW" acc is 1238 with 12 bits held, and 1238 >> 4 is 0x4D, leaving 4 bits for
    // the next byte.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace platform
