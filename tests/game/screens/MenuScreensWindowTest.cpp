// Every menu screen and the pause overlay, with and without items, shown by the real program
// under a window and kept as pictures in <build>/test-artifacts/screens/, next to the
// playthrough's, by the route of tests/game/screens/; and the dying player of a game over. The pictures are for people to look at;
// the layout rules themselves are checked by the data builder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/LocalStore.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "tests/support/playthrough/ProgramDriver.h"
#include "tests/support/playthrough/Route.h"

namespace fs = std::filesystem;
using kettrin::testing::ProgramDriver;
using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;

TEST(MenuScreens, EveryMenuScreenAndThePauseOverlayAreKeptAsPictures) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts" / "screens";
  fs::remove_all(artefacts);
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path dataHome = fs::path(tmp != nullptr ? tmp : "/tmp") / ("screens-data-" + std::to_string(::getpid()));

  const Route route = Route::load(BRELLOW_SCREENS_ROUTE_DIR);
  const std::size_t withItems = route.find("9"), dying = route.find("11");
  RouteResult first, second, third;
  {
    ProgramDriver driver({.pictures = artefacts, .drawEvery = 8, .dataHome = dataHome, .save = {}});
    RoutePlayer player(driver);
    first = player.play(route, 0, withItems);
    ASSERT_TRUE(first.ok) << first.failure;
    // Every item of the game, held in place in the list the scripts read.
    auto items = kettrin::behavior::Script::getGameAttribute("Items List");
    ASSERT_TRUE(items.isList());
    for (const char* item : {"Map", "Glove", "Knives", "Boots", "Soles", "Key1", "Key2", "Key3", "Bosskey", "Fruit1", "Fruit2",
                             "Fruit3", "Fruit4"})
      items.list()->push_back(platform::Value(item));
    second = player.play(route, withItems, dying);
    ASSERT_TRUE(second.ok) << second.failure;
    // The player's last heart lost: the dying player takes the player's place, as the hurt
    // player makes it.
    namespace types = scripts::game::actortype;
    kettrin::models::Actor* walking = RoutePlayer::firstLive(types::PLAYER);
    ASSERT_NE(walking, nullptr);
    const auto dyingType = kettrin::behavior::Script::getActorType(types::DYING_PLAYER);
    ASSERT_NE(kettrin::behavior::Script::createRecycledActor(dyingType, walking->getX(), walking->getY(),
                                                              kettrin::behavior::Script::MIDDLE),
              nullptr);
    kettrin::behavior::Script::recycleActor(walking);
    third = player.play(route, dying, route.sections.size());
  }
  platform::LocalStore::finishWrites();
  fs::remove_all(dataHome);
  ASSERT_TRUE(third.ok) << third.failure;
  for (const char* name : {"title", "records", "options", "controls", "erase", "links", "extras", "pause-no-items",
                           "return-to-title", "pause-all-items", "dying"})
    EXPECT_TRUE(fs::exists(artefacts / (std::string(name) + ".png"))) << name;
}
