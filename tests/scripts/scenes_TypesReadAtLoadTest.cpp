// A scene reads at its load every actor type its scripts can make while it runs, and the
// sprites of those types, so that no step reads one from the data; types no script of the
// scene makes stay unread.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/models/Resource.h"
#include "engine/models/actor/ActorType.h"
#include "engine/utils/LazyIntMap.h"
#include "support/scenario/Scenario.h"

using kettrin::Data;
using kettrin::testing::Scenario;

namespace types_read_at_load_test {

bool built(int32_t id) {
  const auto& map = Data::get()->resources->map;
  auto it = map.find(id);
  return it != map.end() && it->second != nullptr;
}

struct Made {
  int32_t type;
  const char* by;
};

// Each type read, and its sprite with it.
void expectReadWithSprites(std::initializer_list<Made> made) {
  for (const Made& m : made) {
    SCOPED_TRACE(m.by);
    ASSERT_TRUE(built(m.type)) << m.type;
    auto* type = dynamic_cast<kettrin::models::actor::ActorType*>(Data::get()->resources->get(m.type).get());
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(built(type->spriteID)) << "the sprite of " << m.type;
  }
}

TEST(TypesReadAtLoad, EveryTypeTheScenesScriptsMakeIsReadWithItsSprite) {
  // Scene 9 holds the player's entry, statue 1 (627), a shooter (573) and a chest; no step yet.
  Scenario s({.scene = 9, .player = {{64, 192}}});
  expectReadWithSprites({
      {727, "the shooter 573's shot"},
      {512, "the shooter's pop, by its health manager's attribute"},
      {635, "the statue's saving display"},
      {480, "the player the statue makes again"},
      {506, "the hurt player, made by the player"},
      {508, "the hit effect, made by the player"},
      {546, "the dying player, made by the hurt player"},
      {625, "the title card, made by the dying player"},
  });
  // Made only by scripts of other scenes: the final boss's shot, the title's row buttons.
  for (int32_t other : {753, 977, 979}) EXPECT_FALSE(built(other)) << other;
}

// The player queued into a room (a door, a new game) brings the types it makes itself: the
// knife, the hurt player and hit effect, the pause controller and the overlay's actors. Scene 26
// has no statue, so no script of the room itself makes a player.
TEST(TypesReadAtLoad, TheQueuedPlayersOwnTypesAreReadWithTheRoom) {
  Scenario s({.scene = 26, .player = {{64, 192}}});
  expectReadWithSprites({
      {484, "the knife, thrown by the player"},
      {506, "the hurt player"},
      {508, "the hit effect"},
      {687, "the pause controller, made by the player's pause"},
      {987, "the overlay's finger"},
      {873, "an overlay actor"},
      {1054, "an overlay actor"},
      {845, "the map cover"},
      {780, "an overlay actor"},
  });
}

// The menus that start a run (the title's NEW GAME and CONTINUE, the records' START) queue the
// player (480) and the music starter (975) for the first level: read with the menu's scene.
TEST(TypesReadAtLoad, TheMenusThatStartARunReadThePlayerAndTheMusicStarter) {
  for (int32_t scene : {1, 39}) {
    SCOPED_TRACE(scene);
    Scenario s({.scene = scene});
    for (int32_t type : {480, 975}) EXPECT_TRUE(built(type)) << type;
  }
}

}  // namespace types_read_at_load_test
