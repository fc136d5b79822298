#pragma once
// The checks run over the whole sources before anything is written: every reference by ID and
// kind, the rules every game of this engine needs, and the game's own rules of checks.json.
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

std::vector<SourceError> checkSource(const Source& source);

}  // namespace tools
