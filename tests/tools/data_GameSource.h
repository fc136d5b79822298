#pragma once
// The game's own sources for the builder's tests, read once, and a list of faults as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/builder/Source.h"

namespace datatest {

// The game folder as the build reads it; reading it reports no fault.
inline const tools::Source& gameSource() {
  static const tools::Source source = [] {
    std::vector<tools::SourceError> errors;
    tools::Source s = tools::readSource(BRELLOW_GAME_DIR, errors);
    EXPECT_TRUE(errors.empty());
    return s;
  }();
  return source;
}

// Each fault's text on a line of its own; empty when there is none.
inline std::string faults(const std::vector<tools::SourceError>& errors) {
  std::string out;
  for (const auto& e : errors) out += e.text() + "\n";
  return out;
}

}  // namespace datatest
