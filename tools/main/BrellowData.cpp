// brellow-data: builds the game's data set from the readable sources in game/: the assets
// folder, and the texts the program compiles in (the configuration and the preload list).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/builder/DataSet.h"

namespace {

// Errors are printed even when the step succeeded; only r.ok decides the result. The return value
// doubles as a truth value for main, where 1 means stop.
int report(const char* what, const tools::BuildResult& r) {
  for (const std::string& e : r.errors) std::fprintf(stderr, "brellow-data: %s\n", e.c_str());
  if (!r.ok) {
    std::fprintf(stderr, "brellow-data: %s failed; nothing was written\n", what);
    return 1;
  }
  return 0;
}

}  // namespace

// Exits with 2 for a bad command line, 1 for a failed step and 0 otherwise. The steps run in a
// fixed order, and the first failure ends the run.
int main(int argc, char** argv) {
  std::string source, out, configOut, stamp;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    // An option that needs a value but stands last matches no branch and ends up as an unknown
    // argument.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--check") == 0) check = true;
    else if (hasValue && std::strcmp(argv[i], "--source") == 0) source = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--out") == 0) out = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--config-out") == 0) configOut = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--stamp") == 0) stamp = argv[++i];
    else {
      // An empty source triggers the usage text below; leaving the loop keeps a later --source
      // from filling it again.
      source.clear();
      break;
    }
  }
  if (source.empty() || (out.empty() && configOut.empty() && !check)) {
    std::fprintf(stderr,
                 "usage: brellow-data --source <game folder> [--check] [--out <assets folder>] "
                 "[--config-out <folder>] [--stamp <file>]\n");
    return 2;
  }
  if (check && report("the check", tools::checkDataSet(source))) return 1;
  if (!configOut.empty() && report("the configuration", tools::buildConfigTexts(source, configOut))) return 1;
  if (!out.empty()) {
    const auto start = std::chrono::steady_clock::now();
    tools::BuildResult r = tools::buildDataSet(source, out);
    if (report("the data set", r)) return 1;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("brellow-data: %s: %d files made, %d kept, in %lld ms\n", out.c_str(), r.made, r.kept,
                static_cast<long long>(ms));
  }
  // Written last, so a failed step leaves the stamp untouched.
  if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "built\n";
  return 0;
}
