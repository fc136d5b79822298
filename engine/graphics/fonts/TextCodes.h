#pragma once
// How bitmap fonts read a text: UTF-8 characters, and "~x" followed by up to four hexadecimal
// digits for the character of that code. Malformed UTF-8 bytes read as code -1 (no glyph).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kettrin::graphics::fonts {

struct TextCode {
  int32_t code;
  // Characters the code took from the text (an escape counts each of its characters).
  int32_t chars;
};

// Walks `text`, calling f(TextCode) for each code in order.
template <class F>
void forEachCode(std::string_view text, F&& f);

// One UTF-8 character at `i`: its code and byte length (-1 and 1 for a malformed byte).
std::pair<int32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i);
std::string encodeUtf8(int32_t code);
// Characters (UTF-8 code points, malformed bytes one each) in the text.
int32_t characterCount(std::string_view text);

template <class F>
void forEachCode(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '~' && i + 1 < text.size() && text[i + 1] == 'x') {
      // Up to four characters after the "x", all skipped; their leading hexadecimal digits
      // give the code (none gives 0).
      int32_t code = 0;
      bool digits = true;
      std::size_t k = i + 2;
      int32_t chars = 2;
      for (int n = 0; n < 4 && k < text.size(); ++n) {
        auto [c, len] = decodeUtf8(text, k);
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) digits = false;
        if (digits) code = code * 16 + v;
        k += len;
        ++chars;
      }
      f(TextCode{code, chars});
      i = k;
      continue;
    }
    auto [code, len] = decodeUtf8(text, i);
    f(TextCode{code, 1});
    i += len;
  }
}

}  // namespace kettrin::graphics::fonts
