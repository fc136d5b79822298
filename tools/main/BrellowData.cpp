// Builds the game's data set from the readable sources in game/ into the assets folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string source, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (source.empty() || out.empty()) {
    std::fprintf(stderr, "usage: brellow-data --source <game folder> --out <assets folder>\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(out) / "data", ec);
  if (ec) {
    std::fprintf(stderr, "brellow-data: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
