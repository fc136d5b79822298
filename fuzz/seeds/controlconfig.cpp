// Writes the seed corpus of the saved-control-settings fuzz target into the folder it is
// given: save files with the shipped control settings and with damaged ones, and single
// control-configuration entries.
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/LocalStore.h"

namespace seedwriters::controlconfig {

// Two encoded store files come first and the raw entry strings after them, so the corpus is seed0
// to seed7. All are built in memory before the first is written, and the folder must already exist
// because opening a stream creates none.
int writeCorpus(const std::string& folder) {
  using platform::Value;
  // Wraps each code in a list of its own, so 38 and 40 become [[38], [40]].
  const auto keys = [](std::initializer_list<Value> codes) {
    Value list = Value::newList();
    for (const Value& c : codes) list.list()->push_back(Value::list({c}));
    return list;
  };
  std::vector<std::string> seeds;
  {
    platform::ValueMap shipped;
    shipped.set("ControlConfig", Value::list({"Up/0, up hat|0, -axis 1", "Down/0, down hat|0, +axis 1",
                                              "Left/0, left hat|0, -axis 0", "Right/0, right hat|0, +axis 0",
                                              "Shoot/0, 2", "Jump/0, 1", "Enter/0, 9"}));
    shipped.set("KeyboardConfig", keys({Value(38), Value(40), Value(37), Value(39), Value(67), Value(88), Value(13)}));
    seeds.push_back(platform::LocalStore::encode(shipped));
  }
  {
    platform::ValueMap junk;
    // Each element breaks the shipped form differently: no text, slashes alone, a 600-digit
    // number, an integer among strings, a name the shipped list lacks, an eight-digit axis and a
    // trailing control byte.
    junk.set("ControlConfig", Value::list({Value(""), Value("///"), Value("Left/" + std::string(600, '7')), Value(5),
                                           Value("Fire/0, 2"), Value("Jump/0, +axis 99999999"),
                                           Value(std::string("Enter/0, 9\x07"))}));
    junk.set("KeyboardConfig", Value::list({Value("junk"), Value::newList(), Value::list({Value("x")}),
                                            Value::list({Value(39.5)}), Value::list({Value(99999)})}));
    seeds.push_back(platform::LocalStore::encode(junk));
  }
  // These go in unencoded, one entry a file; 255 and 256 sit on either side of the eight-bit
  // limit.
  for (const char* entry : {"Up/0, up hat|0, -axis 1", "Up/", "Up/0, 255|1, +axis 3|2, right hat", "Up/0, 256",
                            "Up/0, 3|", "Up/00, 0003"}) {
    seeds.push_back(entry);
  }
  int i = 0;
  for (const std::string& s : seeds) {
    std::ofstream out(folder + "/seed" + std::to_string(i++), std::ios::binary);
    out << s;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace seedwriters::controlconfig
