#pragma once
// The headless scenario harness as a route's driver, started at the beginning of a route's
// section: from the program's first scene with no save for the route's first section, else
// in the section's start scene with its start items and attributes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Random.h"
#include "tests/support/playthrough/Route.h"
#include "tests/support/scenario/Scenario.h"

namespace kettrin::testing {

class ScenarioDriver : public RouteDriver {
 public:
  // The random source is seeded first, so that a route plays the same each time.
  explicit ScenarioDriver(const RouteSection& start, bool first)
      : seeded_((platform::Random::setSeed(kRouteSeed), true)), scenario_(startOf(start, first)) {}
  void step() override { scenario_.step(); }
  int64_t steps() const override { return scenario_.steps(); }
  void press(const std::string& control) override { scenario_.press(control); }
  void release(const std::string& control) override { scenario_.release(control); }
  Engine& engine() override { return scenario_.engine(); }
  platform::Value attribute(const std::string& name) override { return scenario_.attribute(name); }
  platform::Value saved(const std::string& name) override {
    const auto values = scenario_.saved();
    const platform::Value* v = values ? values->find(name) : nullptr;
    return v != nullptr ? *v : platform::Value();
  }
  void picture(const std::string&) override {}
  std::vector<std::string> takeLog() override {
    const auto& log = scenario_.log();
    std::vector<std::string> lines(log.begin() + static_cast<std::ptrdiff_t>(std::min(logRead_, log.size())), log.end());
    logRead_ = log.size();
    return lines;
  }
  Scenario& scenario() { return scenario_; }

  static Scenario::Start startOf(const RouteSection& s, bool first) {
    Scenario::Start start;
    if (first) return start;
    start.scene = s.startScene;
    start.player = s.startPlayer;
    start.attributes = s.startAttributes;
    if (!s.startItems.empty()) {
      platform::Value items = platform::Value::newList();
      for (const std::string& item : s.startItems) items.list()->push_back(platform::Value(item));
      start.attributes.emplace_back("Items List", items);
    }
    return start;
  }

 private:
  bool seeded_;
  Scenario scenario_;
  std::size_t logRead_ = 0;
};

}  // namespace kettrin::testing
