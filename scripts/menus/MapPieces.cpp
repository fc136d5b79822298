// The plain pictures of the pause overlay (the map's room pieces, the map marker and the item
// icons): each anchors its actor to the screen at start, so it stays at the screen position
// where the pause controller created it. One class, registered once per actor type.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"

namespace scripts::menus {

namespace mappieces {

struct Row {
  const char* className;
};

constexpr Row kRows[] = {
    // Room pieces.
    {"scripts.ActorEvents_820"}, {"scripts.ActorEvents_784"}, {"scripts.ActorEvents_786"},
    {"scripts.ActorEvents_788"}, {"scripts.ActorEvents_792"}, {"scripts.ActorEvents_794"},
    {"scripts.ActorEvents_796"}, {"scripts.ActorEvents_800"}, {"scripts.ActorEvents_798"},
    {"scripts.ActorEvents_802"}, {"scripts.ActorEvents_804"}, {"scripts.ActorEvents_806"},
    {"scripts.ActorEvents_808"}, {"scripts.ActorEvents_810"}, {"scripts.ActorEvents_812"},
    {"scripts.ActorEvents_814"}, {"scripts.ActorEvents_816"}, {"scripts.ActorEvents_818"},
    {"scripts.ActorEvents_886"}, {"scripts.ActorEvents_906"}, {"scripts.ActorEvents_888"},
    {"scripts.ActorEvents_892"}, {"scripts.ActorEvents_898"}, {"scripts.ActorEvents_902"},
    {"scripts.ActorEvents_908"},
    // The map marker.
    {"scripts.ActorEvents_780"},
    // Item icons.
    {"scripts.ActorEvents_843"}, {"scripts.ActorEvents_691"}, {"scripts.ActorEvents_693"},
    {"scripts.ActorEvents_697"}, {"scripts.ActorEvents_835"}, {"scripts.ActorEvents_701"},
    {"scripts.ActorEvents_703"}, {"scripts.ActorEvents_705"},
};

class MapPiece final : public kettrin::behavior::ActorScript {
 public:
  MapPiece(const platform::ClassInfo& cls, const Row&, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor != nullptr) actor->anchorToScreen();
  }

 private:
  const platform::ClassInfo& cls_;
};

void describeRow(platform::ClassBuilder<MapPiece>& c, const Row&) {
  c.method("init", &MapPiece::init);
  c.method("forwardMessage", &MapPiece::forwardMessage);
}

}  // namespace mappieces

KETTRIN_FAMILY(mappieces::MapPiece, kettrin::behavior::ActorScript, mappieces::kRows, &mappieces::describeRow);

}  // namespace scripts::menus
