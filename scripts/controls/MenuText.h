#pragma once
// How the controls menu reads its setting texts: a text is cut at every occurrence of its
// separator without trimming; a field the text does not have reads as the text "null" where a
// text is wanted and as 0 where a number is wanted; numbers are read from the start of a text
// (40:2 reads as 40) and positions are truncated toward zero. Nothing is kept parsed: every
// read splits the text again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace scripts::controls::text {

// The pieces of `text` between the occurrences of `sep` (a non-empty separator).
std::vector<std::string> split(const std::string& text, const std::string& sep);

// Field i of the text split at sep, or "null" when it has no such field.
std::string field(const std::string& text, const std::string& sep, std::size_t i);
// True when the text split at sep has a field i.
bool hasField(const std::string& text, const std::string& sep, std::size_t i);
// Field i read as a number: 0 when missing, NaN when it holds no number at its start.
double number(const std::string& text, const std::string& sep, std::size_t i);

// A value made into text: a text as it is, null "null", a number in its decimal form.
std::string of(const platform::Value& v);
// A text or value read as a number (null 0; a text's leading number).
double num(const platform::Value& v);
double num(const std::string& text);
// Truncated toward zero (NaN and infinities give 0).
int32_t whole(double x);

// Item i of a list as text ("null" past the end or without a list).
std::string item(const platform::ListPtr& list, std::size_t i);
// The number of items of a list (0 without one).
std::size_t count(const platform::ListPtr& list);

// True when the comma-separated word list holds the word exactly.
bool holdsWord(const std::string& words, const std::string& word);

// A name that data gives for a file or a store: refused (false, with a log line naming the
// use) when it is empty, holds "..", a path separator, or starts like an absolute path.
bool safeName(const std::string& name, const char* use, bool log = true);

}  // namespace scripts::controls::text
