/*
 * Converts between UTF-8 bytes and code points and counts the characters of a text. The high bits
 * of the lead byte give the length, and each continuation byte adds six bits. A sequence that
 * fails a check yields -1 with length 1, so a caller's loop moves on by one byte and still ends.
 */
#include "engine/graphics/fonts/TextCodes.h"

namespace kettrin::graphics::fonts {

// The index must lie inside the text, since its byte is read unchecked.
std::pair<int32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len;
  int32_t code;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    code = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    code = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    code = b0 & 0x07;
  } else {
    return {-1, 1};
  }
  if (i + len > text.size()) return {-1, 1};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return {-1, 1};
    // The bytes C3 A9 start as 0x03 and become (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and codes past U+10FFFF are malformed.
  static constexpr int32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMin[len] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {-1, 1};
  return {code, len};
}

std::string encodeUtf8(int32_t code) {
  std::string out;
  // Codes outside Unicode, such as the -1 of a malformed byte, give an empty string.
  if (code < 0 || code > 0x10FFFF) return out;
  const auto c = static_cast<uint32_t>(code);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

int32_t characterCount(std::string_view text) {
  int32_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += decodeUtf8(text, i).second) ++n;
  return n;
}

}  // namespace kettrin::graphics::fonts
