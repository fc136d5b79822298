/*
 * Turns doubles, 32-bit integers and text into one another, and escapes text for URLs. Doubles
 * become integers through toInt, which keeps out-of-range input away from an undefined cast;
 * roundHalfUp only adds a floor before it. The parsers read a prefix and report a text without a
 * number as NaN or an empty optional, not as zero. What outlives a call is the C locale object,
 * made at the first parseFloat.
 */
#include "platform/runtime/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Number reading must not depend on the process locale (a decimal comma would break data).
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

int32_t toInt(double x) {
  if (!std::isfinite(x)) return 0;
  double t = std::trunc(x);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
  // The whole number modulo 2^32 is its low 32 bits in two's complement.
  double r = std::fmod(t, 4294967296.0);
  // fmod keeps the sign of x, so a negative remainder is moved into the unsigned range first:
  // -2147483649 becomes 2147483647.
  if (r < 0) r += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(r));
}

int32_t roundHalfUp(double x) { return toInt(std::floor(x + 0.5)); }

std::string floatToText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // to_chars writes no terminator, so the text ends at res.ptr. Fifteen digits hide binary
  // rounding: 0.1 + 0.2 reads "0.3".
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  return std::string(buf, res.ptr);
}

double parseFloat(std::string_view text) {
  // strtod_l needs a terminating null, which a string_view does not promise.
  std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  double v = strtod_l(begin, &end, cLocale());
  if (end == begin) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::optional<int32_t> parseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  // Unsigned, so that too many digits wrap instead of overflowing: "4294967295" gives -1.
  uint32_t acc = 0;
  // An "0x" with no hex digit after it takes the decimal branch and reads as 0.
  if (text[i] == '0' && i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexDigit(text[i + 2]) >= 0) {
    for (i += 2; i < text.size() && hexDigit(text[i]) >= 0; ++i) acc = acc * 16u + static_cast<uint32_t>(hexDigit(text[i]));
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) acc = acc * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) acc = 0u - acc;
  return static_cast<int32_t>(acc);
}

std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Bytes from 0x80 up can be negative as char, and the shift below would then index before the
    // start of hex.
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    switch (c) {
      case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')': keep = true; break;
      default: break;
    }
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
