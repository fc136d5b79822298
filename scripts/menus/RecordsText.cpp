// The two text lines of the records screens: the current run's time and deaths, and the best
// time and least deaths. Each frame reads its two game attributes afresh and draws them
// beside its actor in the statistics font. One class, registered once per row.
#include <cstdio>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/graphics/G.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/menus/TimeCount.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace recordstext {

struct Row {
  const char* className;
  const char* timeAttribute;
  const char* countAttribute;
  double timeY, countY;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_934", game::attr::TIME_COUNTER, game::attr::DEATH_COUNTER, 20, 58},
    {"scripts.ActorEvents_928", game::attr::BEST_TIME, game::attr::LEAST_DEATHS, 90, 128},
};

constexpr double kTextX = 216;

// A number in the general form with up to 15 significant digits: 3 is "3", 2.5 is "2.5".
std::string recordNumber(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", n);
  return text;
}

class RecordsText final : public kettrin::behavior::ActorScript {
 public:
  RecordsText(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G& g, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (!scenes::flow::enabled(*this)) return;
      g.setFont(getFont(game::font::STATS));
      const double time = platform::asNumber(getGameAttribute(row_.timeAttribute));
      g.drawString(formatTimer(time, ":", ":"), kTextX, row_.timeY);
      const double count = platform::asNumber(getGameAttribute(row_.countAttribute));
      g.drawString(recordNumber(count), kTextX, row_.countY);
    });
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<RecordsText>& c, const Row&) {
  c.method("init", &RecordsText::init);
  c.method("forwardMessage", &RecordsText::forwardMessage);
}

}  // namespace recordstext

KETTRIN_FAMILY(recordstext::RecordsText, kettrin::behavior::ActorScript, recordstext::kRows, &recordstext::describeRow);

}  // namespace scripts::menus
