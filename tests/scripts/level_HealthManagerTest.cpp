// The health manager: the damage timeline with its delay, the bounds of damage, healing and
// set health, persistent health across actors, the spawn at death and its lifespan, and the
// health bar's rectangles and colours.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/behavior/ActorScript.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "platform/display/Graphics.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::ActorScript;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace health_manager_test {

// Counts the messages the health manager shouts on its actor.
class HealthMessages : public ActorScript {
  KETTRIN_SCRIPT(HealthMessages, ActorScript)
  int damaged = 0;
  int healed = 0;
  void _customEvent_Damaged() { ++damaged; }
  void _customEvent_Healed() { ++healed; }
};
// The registered name is what carrier() passes to attach, and the listed members are the handlers
// that the shouts reach by name.
KETTRIN_REGISTER(HealthMessages, "tests.HealthMessages", ActorScript) {
  KETTRIN_MEMBER(_customEvent_Damaged);
  KETTRIN_MEMBER(_customEvent_Healed);
}

// The first name addresses the behaviour on its actor, in say and disableBehavior; the second
// names the script class to attach.
constexpr const char* kHealth = "Health Manager";
constexpr const char* kClass = "scripts.Design_233_233_HealthManager";
// An actor type whose own script does nothing and that has no shapes.
constexpr int kPlainType = 536;

using Fields = std::vector<std::pair<std::string, Value>>;

// Plain pointers that own nothing. Tests go on reading them after the actor has been recycled.
struct Carrier {
  Actor* actor = nullptr;
  kettrin::behavior::Script* health = nullptr;
  HealthMessages* messages = nullptr;
};

// The health manager is attached last on purpose: drawBar takes the actor's newest drawing
// listener for the health bar. The fields go in with the attach call because some act on arrival,
// such as persistent health with a stored 0. A failed cast leaves messages null.
Carrier carrier(Scenario& s, const Fields& fields = {}) {
  Carrier c;
  c.actor = s.create(kPlainType, 100, 100);
  c.messages = dynamic_cast<HealthMessages*>(s.attach(c.actor, "Messages", "tests.HealthMessages"));
  c.health = s.attach(c.actor, kHealth, kClass, fields);
  return c;
}

double health(const Carrier& c) { return c.health->getField("_CurrentHealth").number(); }
// Goes through the actor by behaviour name rather than to the script directly, so a disabled
// health manager is passed over.
void damage(const Carrier& c, Value amount) { c.actor->say(kHealth, "_customBlock_Damage", {amount}); }

// One step is 10 ms, so the hits fall at 0, 300, 600, 1200 and 1800 ms. The one at 300 is ignored
// and the one at 600 counts, which puts the default delay between those two. An ignored hit
// changes neither health nor the message count.
TEST(HealthManager, HitsInsideTheDelayAreIgnoredAndTheLastHitShoutsNothing) {
  Scenario s({.scene = 36});
  Carrier c = carrier(s);
  ASSERT_NE(c.health, nullptr);
  ASSERT_NE(c.messages, nullptr);
  EXPECT_EQ(health(c), 3);

  // No step has run yet: the first hit counts at once, as the delay starts only with a counted
  // hit.
  damage(c, Value(1));
  EXPECT_EQ(health(c), 2);
  EXPECT_EQ(c.messages->damaged, 1);
  s.step(30);
  damage(c, Value(1));
  EXPECT_EQ(health(c), 2) << "300 ms after the last counted hit";
  s.step(30);
  damage(c, Value(1));
  EXPECT_EQ(health(c), 1) << "600 ms after it";
  EXPECT_EQ(c.messages->damaged, 2);
  s.step(60);
  damage(c, Value(1));
  EXPECT_EQ(health(c), 0);
  EXPECT_EQ(c.messages->damaged, 2) << "the third hit shouts nothing";
  EXPECT_TRUE(c.actor->isAlive()) << "no \"Kill\" action: the actor stays";
  s.step(60);
  damage(c, Value(1));
  EXPECT_EQ(health(c), 0) << "a dead actor takes no more damage";
}

TEST(HealthManager, DamageHealingAndSetHealthKeepTheirBounds) {
  Scenario s({.scene = 36});
  struct Case {
    const char* what;
    double start;
    const char* block;
    Value arg;
    double expected;
  };
  // Damage and set health stop at 0, so 3 - 5 gives 0. Only healing stops at the maximum: 1 + 10
  // gives 3, while 3 - (-2) gives 5 and a set value of 9 stays 9.
  const Case cases[] = {
      {"damage 5 on 3", 3, "_customBlock_Damage", Value(5), 0},
      {"damage 0 changes nothing", 3, "_customBlock_Damage", Value(0), 3},
      {"a missing amount is 0", 3, "_customBlock_Damage", Value(), 3},
      {"negative damage is not bounded by the maximum", 3, "_customBlock_Damage", Value(-2), 5},
      {"heal 10 on 1", 1, "_customBlock_Heal", Value(10), 3},
      {"set health -4", 3, "_customBlock_SetHealth", Value(-4), 0},
      {"set health above the maximum", 3, "_customBlock_SetHealth", Value(9), 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The starting health varies but the maximum keeps its default of 3, which is why healing from
    // 1 can reach 3. Each case gets a fresh actor, so no delay from an earlier hit is running.
    Carrier c = carrier(s, {{"_StartingHealth", Value(k.start)}, {"_ZeroHealthAction", Value("Kill")},
                            {"_SpawnActorOnDeath", Value(true)}});
    c.actor->say(kHealth, k.block, {k.arg});
    EXPECT_EQ(health(c), k.expected);
    // Reaching 0 this way runs no death handling, even with "Kill" and a spawn asked for; that
    // belongs to damage.
    if (std::string(k.block) == "_customBlock_SetHealth") {
      EXPECT_TRUE(c.actor->isAlive()) << "set health kills nothing";
      EXPECT_EQ(c.health->getField("_Spawned"), Value(false));
    }
    // The number check leaves out the case with a missing amount, so only the explicit 0 is
    // examined here.
    if (std::string(k.block) == "_customBlock_Damage" && k.arg.isNumber() && k.arg.number() == 0) {
      EXPECT_EQ(c.messages->damaged, 1) << "a hit of 0 still counts as a hit";
      EXPECT_EQ(c.health->getField("_CanBeDamaged"), Value(false));
    }
  }
  Carrier killed = carrier(s, {{"_ZeroHealthAction", Value("Kill")}});
  damage(killed, Value(5));
  EXPECT_FALSE(killed.actor->isAlive()) << "\"Kill\" recycles the actor at 0";
  Carrier disabled = carrier(s);
  disabled.actor->disableBehavior(kHealth);
  damage(disabled, Value(1));
  EXPECT_EQ(health(disabled), 3) << "a disabled health manager takes no damage";
}

TEST(HealthManager, PersistentHealthIsSharedAndStartsWholeWhenNeverWritten) {
  Scenario s({.scene = 36});
  // "Kill" makes the missing value matter: if it were taken for a stored 0, the first actor would
  // be recycled on arrival.
  const Fields persistent = {{"_PersistentHealth", Value(true)}, {"_ZeroHealthAction", Value("Kill")}};
  ASSERT_TRUE(s.attribute("INTERNALGLOBALHEALTH").isNull());
  Carrier first = carrier(s, persistent);
  EXPECT_EQ(health(first), 3) << "no stored value: the starting health";
  EXPECT_TRUE(first.actor->isAlive()) << "and a \"Kill\" actor is not recycled on arrival";
  EXPECT_EQ(s.attribute("INTERNALGLOBALHEALTH"), Value(3));
  damage(first, Value(1));
  // Written through with the hit itself, without waiting for a step.
  EXPECT_EQ(s.attribute("INTERNALGLOBALHEALTH"), Value(2));
  Carrier second = carrier(s, persistent);
  EXPECT_EQ(health(second), 2) << "the next actor reads the shared value";

  // A stored 0 is a real value, unlike the null at the start of the test, and does not fall back
  // to the starting health.
  s.setAttribute("INTERNALGLOBALHEALTH", Value(0));
  Carrier dead = carrier(s, persistent);
  EXPECT_FALSE(dead.actor->isAlive()) << "a stored 0 ends a \"Kill\" actor at once";
}

TEST(HealthManager, TheSpawnedActorKeepsItsLifespanAfterItsSpawnerIsGone) {
  Scenario s({.scene = 36});
  const int spawnType = 969;
  // The carrier stands at (100, 100), so offsets 4 and -8 place the spawned actor at (104, 92).
  // The lifespan is in seconds: 0.5 is 50 steps, which lies between the checks after 40 and 60
  // steps.
  Carrier c = carrier(s, {{"_SpawnActorOnDeath", Value(true)},
                          {"_ZeroHealthAction", Value("Kill")},
                          {"_ActorTypeToSpawn", Value(kettrin::behavior::Script::getActorType(spawnType))},
                          {"xOffset", Value(4)},
                          {"yOffset", Value(-8)},
                          {"lifespan", Value(0.5)}});
  // Counted first, as the scene may already hold actors of this type; the newest one is then the
  // last in the list.
  const std::size_t before = s.actors(spawnType).size();
  damage(c, Value(3));
  EXPECT_FALSE(c.actor->isAlive());
  std::vector<Actor*> spawned = s.actors(spawnType);
  ASSERT_EQ(spawned.size(), before + 1);
  Actor* made = spawned.back();
  EXPECT_EQ(made->getX(), 104);
  EXPECT_EQ(made->getY(), 92);
  s.step(40);
  EXPECT_TRUE(made->isAlive());
  s.step(20);
  EXPECT_FALSE(made->isAlive()) << "recycled when its lifespan ends";

  // The default action leaves this actor in play, yet the spawn is still tried when health reaches
  // 0.
  Carrier untyped = carrier(s, {{"_SpawnActorOnDeath", Value(true)}});
  damage(untyped, Value(3));
  EXPECT_TRUE(s.logged("no actor type to spawn")) << "a spawn without a type is skipped with a log line";
}

// The rectangles and fill colours the bar draws, as "colour:x,y,w,h".
std::vector<std::string> drawBar(Actor* actor) {
  platform::Graphics surface;
  kettrin::graphics::G g;
  g.graphics = &surface;
  // At scale 1 the recorded coordinates are the bar's own pixels.
  g.scaleX = g.scaleY = 1;
  // Needs at least one drawing listener; the last one belongs to the health manager because
  // carrier() attaches it last.
  auto& list = *actor->whenDrawingListeners;
  (*list.at(list.size() - 1))(g, 0, 0, list);
  std::vector<std::string> out;
  std::string colour;
  for (const platform::gfx::Command& cmd : surface.commands()) {
    // A fill applies to the rectangles that follow it, so its colour is remembered until the next
    // fill.
    if (const auto* fill = std::get_if<platform::gfx::SolidFill>(&cmd)) colour = std::to_string(fill->color);
    if (const auto* r = std::get_if<platform::gfx::DrawRect>(&cmd)) {
      auto n = [](double v) { return std::to_string(static_cast<int>(v)); };
      out.push_back(colour + ":" + n(r->x) + "," + n(r->y) + "," + n(r->w) + "," + n(r->h));
    }
  }
  return out;
}

TEST(HealthManager, TheBarsDefaultRectanglesAndColourThresholds) {
  Scenario s({.scene = 36});
  Carrier c = carrier(s);
  const std::string black = std::to_string(0x000000), green = std::to_string(0x00FF00),
                    yellow = std::to_string(0xFFFF00), orange = std::to_string(0xFF9900), red = std::to_string(0xFF0000);
  EXPECT_EQ(c.health->getField("_PercentLeft"), Value(0.0)) << "0 before the first update";
  s.step();
  EXPECT_EQ(c.health->getField("_PercentLeft"), Value(1.0));
  // The outline reaches one pixel beyond the 100 by 5 background on each side, giving 102 by 7,
  // and the full bar is set one pixel inside it, giving 98 by 3.
  EXPECT_EQ(drawBar(c.actor), (std::vector<std::string>{black + ":-1,-1,102,7", black + ":0,0,100,5", green + ":1,1,98,3"}));

  // Set by hand and drawn without a step between, since an update works out this field itself.
  c.health->setField("_PercentLeft", Value(0.5));
  EXPECT_EQ(drawBar(c.actor).back(), orange + ":1,4,98,1") << "grows from the bottom";
  c.health->setField("_HealthBarOrientation", Value("Horizontal"));
  // The width is half of 100 less the two border pixels, 48, not half of 98.
  EXPECT_EQ(drawBar(c.actor).back(), orange + ":1,1,48,3") << "grows from the left";

  // Each limit belongs to the colour below it: 0.75 is already yellow, 0.5 orange and 0.25 red.
  const std::pair<double, std::string> thresholds[] = {{0.76, green}, {0.75, yellow}, {0.51, yellow},
                                                       {0.5, orange}, {0.26, orange}, {0.25, red},
                                                       {0, red}};
  for (const auto& [p, colour] : thresholds) {
    SCOPED_TRACE(p);
    c.health->setField("_PercentLeft", Value(p));
    // The colon is compared too, so a colour that merely begins with the same digits does not
    // match.
    EXPECT_EQ(drawBar(c.actor).back().substr(0, colour.size() + 1), colour + ":");
  }
  c.health->setField("_HealthBarOutlineColour", Value(-1));
  // -1 becomes 16777215, eight digits and the colon, hence nine characters.
  EXPECT_EQ(drawBar(c.actor).front().substr(0, 9), std::to_string(0xFFFFFF) + ":")
      << "a negative colour is taken modulo 2^24";
  c.health->setField("_DrawHealthBar", Value(false));
  EXPECT_TRUE(drawBar(c.actor).empty());
}

}  // namespace health_manager_test
