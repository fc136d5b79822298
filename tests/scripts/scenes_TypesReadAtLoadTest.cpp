// A scene reads at its load every actor type its scripts can make while it runs, and has the
// pictures of those types' sprites decoded ahead, so that no step reads a type from the data
// or decodes a picture; types no script of the scene makes stay unread. A sprite is built by
// the first actor of its type, so those of types never made are not kept for the rest of the
// game, and the pictures decoded for them go at the next scene's load.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/Resource.h"
#include "engine/models/actor/ActorType.h"
#include "engine/utils/LazyIntMap.h"
#include "platform/assets/Assets.h"
#include "support/scenario/Scenario.h"

using kettrin::Data;
using kettrin::testing::Scenario;

namespace types_read_at_load_test {

bool built(int32_t id) {
  const auto& map = Data::get()->resources->map;
  auto it = map.find(id);
  return it != map.end() && it->second != nullptr;
}

// The number of the sprite's animation strips decoded ahead and not handed out yet (each is
// handed out here, once).
int takePictures(int32_t spriteID) {
  platform::Assets::waitForPreparedPictures();
  auto animations = Data::get()->spriteAnimations().find(spriteID);
  if (animations == Data::get()->spriteAnimations().end()) return 0;
  int taken = 0;
  for (int32_t animation : animations->second) {
    if (platform::Assets::takePreparedPicture(kettrin::models::actor::Animation::pictureName(spriteID, animation)))
      ++taken;
  }
  return taken;
}

int32_t spriteOf(int32_t typeID) {
  auto* type = dynamic_cast<kettrin::models::actor::ActorType*>(Data::get()->resources->get(typeID).get());
  return type != nullptr ? type->spriteID : -1;
}

TEST(TypesReadAtLoad, EveryTypeTheScenesScriptsMakeIsReadWithItsSprite) {
  // Scene 9 holds the player's entry, statue 1 (627), a shooter (573) and a chest; no step yet.
  Scenario s({.scene = 9, .player = {{64, 192}}});
  struct Made {
    int32_t type;
    const char* by;
  };
  const Made made[] = {
      {727, "the shooter 573's shot"},
      {512, "the shooter's pop, by its health manager's attribute"},
      {635, "the statue's saving display"},
      {480, "the player the statue makes again"},
      {506, "the hurt player, made by the player"},
      {508, "the hit effect, made by the player"},
      {546, "the dying player, made by the hurt player"},
      {625, "the title card, made by the dying player"},
  };
  for (const Made& m : made) {
    SCOPED_TRACE(m.by);
    ASSERT_TRUE(built(m.type)) << m.type;
    auto* type = dynamic_cast<kettrin::models::actor::ActorType*>(Data::get()->resources->get(m.type).get());
    ASSERT_NE(type, nullptr);
    if (m.type == 480) {
      EXPECT_TRUE(built(type->spriteID)) << "the placed player's sprite";
    } else if (m.type != 625) {
      EXPECT_FALSE(built(type->spriteID)) << "the sprite of " << m.type << " waits for its first actor";
      EXPECT_GT(takePictures(type->spriteID), 0) << "the pictures of the sprite of " << m.type;
    }
  }
  // Made only by scripts of other scenes: the final boss's shot, the title's row buttons.
  for (int32_t other : {753, 977, 979}) EXPECT_FALSE(built(other)) << other;

  // The title screen makes no title card: the card's pictures decoded for the room go at its
  // load, and the card's sprite was never built.
  const int32_t card = spriteOf(625);
  ASSERT_GT(card, 0);
  s.engine().switchScene(1);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 1; }, 600));
  EXPECT_EQ(takePictures(card), 0);
  EXPECT_FALSE(built(card));
}

}  // namespace types_read_at_load_test
