// Writes the seed corpus of the gamepad-store fuzz target into the folder it is given:
// store files of gamepad configurations as the game saves them (buttons, axes and hats of two
// pads, a dead zone), and damaged ones (junk ids, numbers past a gamepad's, unknown controls,
// a dead zone out of range or of the wrong kind, bindings that are no map).
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/LocalStore.h"

namespace seedwriters::gamepadstore {

namespace {

using platform::Value;

std::string store(const std::vector<std::pair<std::string, Value>>& bindings, const Value& sensitivity) {
  auto map = std::make_shared<platform::ValueMap>();
  for (const auto& [id, control] : bindings) map->set(id, control);
  platform::ValueMap fields;
  fields.set("_joyControlMap", Value(map));
  if (!sensitivity.isNull()) fields.set("_joySensitivity", sensitivity);
  return platform::LocalStore::encode(fields);
}

}  // namespace

int writeCorpus(const std::string& folder) {
  std::vector<std::string> seeds = {
      store({{"0, 3", Value("Jump")}, {"0, 2", Value("Shoot")}, {"0, 6", Value("Esc")}, {"0, up hat", Value("Up")},
             {"0, down hat", Value("Down")}, {"0, -axis 0", Value("Left")}, {"0, +axis 0", Value("Right")},
             {"1, 0", Value("Jump")}, {"1, left hat", Value("Left")}, {"1, right hat", Value("Right")}},
            Value(0.12)),
      store({{"0, 255", Value("Enter")}, {"0, +axis 255", Value("Up")}}, Value(0.5)),
      store({{"0, 256", Value("Jump")}, {"banana", Value("Jump")}, {"0, 4", Value("Missing")}, {"0, 5", Value(7)},
             {"12345678901, 3", Value("Jump")}, {"0, +axis 9999", Value("Up")}},
            Value("0.3")),
      store({{"0, 1", Value("Jump")}}, Value(4)),
      store({}, Value()),
  };
  platform::ValueMap notAMap;
  notAMap.set("_joyControlMap", Value::list({Value(1), Value("0, 3")}));
  notAMap.set("_joySensitivity", Value(-1.0));
  seeds.push_back(platform::LocalStore::encode(notAMap));
  int i = 0;
  for (const std::string& s : seeds) {
    std::ofstream out(folder + "/seed" + std::to_string(i++) + ".json", std::ios::binary);
    out << s;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace seedwriters::gamepadstore
