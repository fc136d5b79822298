#pragma once
// A route through the game: sections of recorded input (named controls pressed and released
// at steps of 10 ms, or when the game comes to a state), each ending with checks of what the
// section gains. A route is played on a driver: the real program under a window, or the
// headless scenario harness.
//
// The route text, one command a line ('#' starts a comment):
//
//   section 4 "Scene 9: Key1, the moving platform, statue 1"
//   start scene 9 player 16 192        (used only when a run begins at this section)
//   start item Key1                    (an entry of "Items List" at such a start)
//   start attr "Saving Statue Number" 1
//   press Right | release Right        named controls as the configuration binds them
//   hold Jump 30                       press, 30 steps, release
//   tap Enter                          press, 1 step, release, 1 step
//   wait 120                           120 steps
//   until x >= 400 within 600          steps until the condition holds; fails after 600
//   face 745                           taps Left or Right to face the first live actor of a type
//   repeat 12 ... end                  the commands between, 12 times
//   repeat 40 until noactor 745 ... end   the same, stopping before a round once the condition holds
//   if actor 745 vx < -1 ... end       the commands between, when the condition holds now
//   picture "boss-hit"                 keeps a picture now (the end of a section keeps one too)
//   expect scene 11                    checks at this point; a failed check names the section
//   expect item Key1 | expect noitem Key1
//   expect attr "Door1Open" true | expect saved "Saving Statue Number" 1
//
// Conditions (of until and expect): x / y (the player's top-left corner) with >= <= > <, scene N,
// ground (the player stands on something), item NAME, attr NAME VALUE, saved NAME VALUE,
// has NAME ENTRY (the list attribute NAME holds the text ENTRY),
// player (a live player is in the scene), actor TYPE (a live actor of the type exists),
// actor TYPE x|y|vx|vy|dx OP N (the first live actor of the type, by its top-left corner, its
// velocity, or how far its centre is right of the player's), noactor TYPE, not COND,
// COND and COND (not binds to the one condition after it).
// Values are true, false, numbers or texts in double quotes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"
#include "tests/support/playthrough/AtlasWatch.h"

namespace kettrin {
class Engine;
namespace models {
class Actor;
}
}  // namespace kettrin

namespace kettrin::testing {

// The seed of the random source for a route's run.
inline constexpr uint64_t kRouteSeed = 20261217;

// What a route needs of a running game.
class RouteDriver {
 public:
  virtual ~RouteDriver() = default;
  // One step of 10 ms.
  virtual void step() = 0;
  virtual int64_t steps() const = 0;
  virtual void press(const std::string& control) = 0;
  virtual void release(const std::string& control) = 0;
  virtual Engine& engine() = 0;
  virtual platform::Value attribute(const std::string& name) = 0;
  // A value of "mySave" as it stands on disk; null when not saved.
  virtual platform::Value saved(const std::string& name) = 0;
  // Keeps a picture of the screen under this name; a driver without a screen keeps none.
  virtual void picture(const std::string& name) = 0;
  // The game's log lines since the last call.
  virtual std::vector<std::string> takeLog() { return {}; }
};

struct RouteCommand {
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
  std::string file;
  // The commands of a repeat block.
  std::vector<RouteCommand> body;
};

struct RouteSection {
  std::string number;
  std::string title;
  std::string file;
  int line = 0;
  // Where a run begins when it begins at this section.
  int32_t startScene = -1;
  std::optional<std::pair<double, double>> startPlayer;
  std::vector<std::string> startItems;
  std::vector<std::pair<std::string, platform::Value>> startAttributes;
  std::vector<RouteCommand> commands;
};

struct Route {
  std::vector<RouteSection> sections;
  // The sections of every "*.route" file of a folder, in file-name order; throws with the file
  // and line of a line it cannot read.
  static Route load(const std::filesystem::path& folder);
  static Route parse(const std::string& text, const std::string& file);
  // The index of a section by its number; throws when there is none.
  std::size_t find(const std::string& number) const;
};

// The result of playing sections: empty when every check held, else what failed, naming the
// section, the command and the state of the game at that point.
struct RouteResult {
  bool ok = true;
  std::string failure;
  // Every press and release made, as "step press|release control" lines: the input as played.
  std::vector<std::string> input;
  // The steps at which each section ended.
  std::vector<std::pair<std::string, int64_t>> sectionEnds;
};

class RoutePlayer {
 public:
  explicit RoutePlayer(RouteDriver& driver) : driver_(driver) {}
  // Plays sections [from, to) of the route; stops at the first failure. Each section ends by
  // releasing every control still held and keeping a picture named "section-<number>".
  RouteResult play(const Route& route, std::size_t from, std::size_t to);
  // Called after every step (the soak and the tests watch the run through it).
  std::function<void()> onStep;
  // The resource atlases over the run: a fault fails the command at which it was found.
  const AtlasWatch& atlases() const { return atlases_; }

  // The live player (the walking player or one of its hurt, dying or scripted forms), or null.
  static models::Actor* player(Engine& engine);
  // The live actors of a type (not dead, dying or recycled), in the engine's order; the first.
  static std::vector<models::Actor*> live(int32_t typeID);
  static models::Actor* firstLive(int32_t typeID);

 private:
  bool run(const std::vector<RouteCommand>& commands, const RouteSection& section);
  bool command(const RouteCommand& c, const RouteSection& section);
  // Conditions joined by "and", each one read by condition().
  std::optional<bool> conditions(const std::vector<std::string>& args, std::size_t& at, std::string& error);
  std::optional<bool> condition(const std::vector<std::string>& args, std::size_t& at, std::string& error);
  void stepOnce();
  void setControl(const std::string& control, bool down);
  void fail(const RouteSection& section, const RouteCommand& c, const std::string& what);
  std::string state();

  RouteDriver& driver_;
  RouteResult result_;
  AtlasWatch atlases_;
  std::vector<std::string> held_;
};

// A word of the route text as a value: true, false, a number, else a text. A word written in
// double quotes keeps them in the command's arguments and is always a text.
platform::Value routeValue(const std::string& word);
// A word without its double quotes.
std::string routeWord(const std::string& word);

}  // namespace kettrin::testing
