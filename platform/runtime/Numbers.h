#pragma once
// Number and text helpers with the rules of the scripting language. Every conversion of a
// double to an integer goes through toInt, so NaN or an out-of-range value never reaches a
// plain cast.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Truncation toward zero. NaN and the infinities give 0; outside the Int range the low
// 32 bits of the whole number are kept.
int32_t toInt(double x);

// floor(x + 0.5) as an Int, so -10.5 gives -10 and 10.5 gives 11.
int32_t roundHalfUp(double x);

// The low 32 bits, as a signed Int.
constexpr int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Unsigned right shift by n & 31.
constexpr int32_t ushr(int32_t v, int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(v) >> (n & 31)); }

// Text form of a Float: at most 15 significant digits, no trailing ".0" (1.0 is "1"),
// an exponent where 15 digits need one ("1e+21"), "NaN", "Infinity", "-Infinity".
std::string floatToText(double x);

// Reads a number at the start of a text: leading white space, a sign, digits with a fraction
// and an exponent, a hexadecimal number after "0x", or the words for infinity and
// not-a-number in any case. What follows is ignored ("12px" is 12). No number gives NaN.
double parseFloat(std::string_view text);

// Reads a whole number at the start of a text: leading blanks, one sign, then decimal digits
// up to the first other character, or hexadecimal digits after "0x" / "0X". The result wraps
// to 32 bits. A text without a leading digit gives no number.
std::optional<int32_t> parseInt(std::string_view text);

// URL escaping: A-Z a-z 0-9 and -_.!~*'() stay, every other byte becomes %XX (upper case).
std::string urlEncode(std::string_view text);
// The reverse: %XX becomes its byte and "+" a space. A "%" not followed by two hex digits
// stays as it is.
std::string urlDecode(std::string_view text);

}  // namespace platform
