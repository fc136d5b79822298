#pragma once
// Builds the data set from the game folder: reads and checks the sources, then writes every
// file into a fresh folder beside the target and swaps it in, so the target is either the old
// data set or the whole new one. Files whose recipe has not changed since the last build are
// taken over from it instead of being made again.
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct BuildResult {
  bool ok = false;
  std::vector<std::string> errors;  // "file: object: what is wrong"
  int made = 0;                     // files generated this time
  int kept = 0;                     // files taken over unchanged from the previous build
};

// The whole data set into `out` (the assets folder).
BuildResult buildDataSet(const std::filesystem::path& source, const std::filesystem::path& out);

// Only the checks.
BuildResult checkDataSet(const std::filesystem::path& source);

// The texts compiled into the program: "game-config.json" as written, once it is a JSON object,
// and "preloadPaths.txt", the list of assets to load at start-up.
BuildResult buildConfigTexts(const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace tools
