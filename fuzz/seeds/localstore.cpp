// Writes the seed corpus of the save-file fuzz target into the folder it is given: store
// files made by the writer itself, and a few damaged ones.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/LocalStore.h"

namespace seedwriters::localstore {

int writeCorpus(const std::string& folder) {
  using platform::Value;
  platform::ValueMap fields;
  fields.set("lives", Value(int32_t{3}));
  fields.set("speed", Value(3.0));
  fields.set("odd", Value(std::nan("")));
  fields.set("name", Value("Brellow"));
  fields.set("done", Value(true));
  fields.set("none", Value());
  Value list = Value::list({Value(int32_t{1}), Value(2.5), Value("x")});
  Value map = Value::newMap();
  map.map()->set("inner", list);
  fields.set("list", list);
  fields.set("map", map);
  std::vector<std::string> seeds = {
      platform::LocalStore::encode(fields),
      platform::LocalStore::encode(platform::ValueMap{}),
      R"({"version":1,"fields":[["a",{"i":1}],["b",{"f":"Infinity"}]]})",
      R"({"version":2,"fields":[]})",
      R"({"version":1,"fields":[["a",{"q":1}]]})",
      R"({"version":1,"fields":[["a",{"s":[104,105]}]]})",
  };
  int i = 0;
  for (const std::string& s : seeds) {
    std::ofstream out(folder + "/seed" + std::to_string(i++) + ".json", std::ios::binary);
    out << s;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace seedwriters::localstore
