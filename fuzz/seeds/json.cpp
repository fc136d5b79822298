// Writes the seed corpus of the JSON reader's fuzz target into the folder it is given.
#include <fstream>
#include <string>

namespace seedwriters::json {

int writeCorpus(const std::string& folder) {
  const char* seeds[] = {
      R"({"releaseMode": false, "scaleMode": "SCALE_TO_FIT_LETTERBOX", "config-desktop": {"fullscreen": true}})",
      R"([1, -2147483648, 2147483648, 1.0, 1e308, -0.0, "a\u00e9\n", true, null, [], {}])",
      R"({"a": {"b": {"c": [[[[1]]]]}}, "a": 2})",
      "[1, 2",
      "{\"k\" 1}",
      "\"\\ud800\"",
  };
  int i = 0;
  for (const char* s : seeds) {
    std::ofstream out(folder + "/seed" + std::to_string(i++) + ".json", std::ios::binary);
    out << s;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace seedwriters::json
