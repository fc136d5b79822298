/*
 * Reads route scripts and plays them against a running game through a driver. Parsing turns the
 * text into sections of commands, with the commands of a repeat or an if nested in its body, and
 * loading joins the files of a folder into one route. Playing walks the sections in order: run
 * hands the commands to command one by one, which sets controls, tests conditions and lets the
 * game advance through stepOnce. Malformed text throws, while a route that does not go as written
 * is recorded as the failure in result_, and playing stops there. Controls still down are kept in
 * held_ between commands, and the watch in atlases_ sees the log and the step count of each step.
 */
#include "tests/support/playthrough/Route.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"

namespace fs = std::filesystem;

namespace kettrin::testing {
namespace {

// The player's forms: walking, hurt, dying (by a hit, in water, in lava), scripted.
constexpr int32_t kPlayerForms[] = {480, 506, 546, 520, 877, 737};
constexpr const char* kItemsList = "Items List";

// Does not return, so callers go on to read an optional or an iterator after it without a second
// check. It is also reached while a route is played, through integer().
[[noreturn]] void parseError(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// The words of a line; a word in double quotes keeps its quotes and may hold spaces.
std::vector<std::string> words(const std::string& line, const std::string& file, int number) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    } else if (line[i] == '#') {
      // A '#' starts a comment at the start of a word; inside one, as in a#b, it is an ordinary
      // character.
      break;
    } else if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) parseError(file, number, "a text without its closing quote");
      out.push_back(line.substr(i, end - i + 1));
      // The word ends at the quote even with no space after it, so "a"b gives two words.
      i = end + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// The whole word has to be a number: 12 and 1.5 pass, 12x does not, and a quoted "12" stays text.
std::optional<double> number(const std::string& word) {
  if (word.empty() || word.front() == '"') return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size()) return std::nullopt;
  return v;
}

// The index counts from 0 and the message from 1. A missing argument, a word and a fraction such
// as 2.5 are refused alike, while 3.0 passes as 3. Negative numbers pass too; a loop that counts
// up to one runs no rounds.
int32_t integer(const RouteCommand& c, std::size_t i) {
  const auto n = i < c.args.size() ? number(c.args[i]) : std::nullopt;
  if (!n || *n != std::floor(*n)) parseError(c.file, c.line, "'" + c.verb + "' wants a whole number as argument " + std::to_string(i + 1));
  return static_cast<int32_t>(*n);
}

// Wants a value already known to be a number; whole ones are widened so that both kinds compare as
// doubles.
double numberOf(const platform::Value& v) { return v.isInt() ? v.intValue() : v.floatValue(); }

// A route's 3 is read as a whole number while the game may hold 3.0, so numbers are compared by
// amount and not by kind. Other values use their own comparison.
bool equal(const platform::Value& a, const platform::Value& b) {
  if (a.isNumber() && b.isNumber()) return numberOf(a) == numberOf(b);
  return a == b;
}

// Text for messages alone. Numbers come out with the stream's six digits, so 0.1234567 shows as
// 0.123457 and two unequal values can look the same in a failure.
std::string show(const platform::Value& v) {
  if (v.isNull()) return "null";
  if (v.isBool()) return v.boolValue() ? "true" : "false";
  if (v.isNumber()) {
    std::ostringstream o;
    o << numberOf(v);
    return o.str();
  }
  if (v.isText()) return "\"" + v.text() + "\"";
  if (v.isList()) {
    std::string s = "[";
    for (const platform::Value& e : *v.list()) s += (s.size() > 1 ? ", " : "") + show(e);
    return s + "]";
  }
  return "(value)";
}

// A value that is not a list, null included, counts as not holding the item, so 'noitem' holds
// before the list exists.
bool hasItem(const platform::Value& list, const std::string& item) {
  if (!list.isList()) return false;
  for (const platform::Value& v : *list.list())
    if (v.isText() && v.text() == item) return true;
  return false;
}

// The verbs and how many arguments each takes at least.
const std::vector<std::pair<std::string, std::size_t>> kVerbs = {
    {"press", 1}, {"release", 1}, {"hold", 2}, {"tap", 1},     {"wait", 1},   {"until", 3},
    {"face", 1},  {"repeat", 1},  {"picture", 1}, {"expect", 1}, {"log", 1},    {"if", 1},
};

}  // namespace

std::string routeWord(const std::string& word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
  return word;
}

// The quoted form is tested first, so "true" and "5" in quotes stay text. Bare words go by what
// they look like: 5 is a whole number, 5.5 a floating one, and anything else is text as it stands.
platform::Value routeValue(const std::string& word) {
  if (!word.empty() && word.front() == '"') return platform::Value(routeWord(word));
  if (word == "true") return platform::Value(true);
  if (word == "false") return platform::Value(false);
  if (const auto n = number(word)) {
    // The bound keeps the cast inside 32 bits, whose largest value is 2147483647; 3e9 is whole but
    // stays floating.
    if (*n == std::floor(*n) && std::abs(*n) < 2e9) return platform::Value(static_cast<int32_t>(*n));
    return platform::Value(*n);
  }
  return platform::Value(word);
}

// Throws at the first mistake. Verbs, argument counts and step counts are checked here, but the
// words of a condition are not looked at until the route is played.
Route Route::parse(const std::string& text, const std::string& file) {
  Route route;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // The open repeat blocks, innermost last.
  std::vector<RouteCommand*> blocks;
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = words(line, file, number);
    // Empty lines and lines of comment alone still count towards the line number that messages
    // give.
    if (w.empty()) continue;
    if (w[0] == "section") {
      if (!blocks.empty()) parseError(file, number, "a section inside a repeat or an if");
      if (w.size() < 3) parseError(file, number, "a section wants a number and a title");
      RouteSection s;
      s.number = w[1];
      s.title = routeWord(w[2]);
      s.file = file;
      s.line = number;
      route.sections.push_back(std::move(s));
      continue;
    }
    if (route.sections.empty()) parseError(file, number, "a command before the first section");
    // Taken anew for each line, since adding a section may move the earlier ones in memory.
    RouteSection& s = route.sections.back();
    if (w[0] == "start") {
      // This command is not added to the section; it gives integer() the place to name when the
      // scene is no whole number.
      RouteCommand c{"start", {w.begin() + 1, w.end()}, number, file, {}};
      if (w.size() >= 2 && w[1] == "scene") {
        s.startScene = integer(c, 1);
        if (w.size() >= 6 && w[3] == "player") {
          // Qualified because the local line counter has the same name as the function.
          const auto x = ::kettrin::testing::number(w[4]);
          const auto y = ::kettrin::testing::number(w[5]);
          if (!x || !y) parseError(file, number, "the player's start wants two numbers");
          s.startPlayer = std::make_pair(*x, *y);
        }
      } else if (w.size() == 3 && w[1] == "item") {
        // Items and attributes add up over several start lines, while a second scene line replaces
        // the first.
        s.startItems.push_back(routeWord(w[2]));
      } else if (w.size() == 4 && w[1] == "attr") {
        s.startAttributes.emplace_back(routeWord(w[2]), routeValue(w[3]));
      } else {
        parseError(file, number, "start wants 'scene N [player X Y]', 'item NAME' or 'attr NAME VALUE'");
      }
      continue;
    }
    if (w[0] == "end") {
      if (blocks.empty()) parseError(file, number, "'end' without a repeat or an if");
      blocks.pop_back();
      continue;
    }
    const auto verb = std::find_if(kVerbs.begin(), kVerbs.end(), [&](const auto& v) { return v.first == w[0]; });
    if (verb == kVerbs.end()) parseError(file, number, "unknown command '" + w[0] + "'");
    RouteCommand c{w[0], {w.begin() + 1, w.end()}, number, file, {}};
    if (c.args.size() < verb->second) parseError(file, number, "'" + c.verb + "' wants more arguments");
    // Counts are read now, so that a route with a bad one fails before it is played.
    if (c.verb == "wait" || c.verb == "repeat" || c.verb == "face") integer(c, 0);
    if (c.verb == "repeat" && c.args.size() > 1 && (c.args[1] != "until" || c.args.size() < 3))
      parseError(file, number, "'repeat' is 'repeat N' or 'repeat N until CONDITION'");
    if (c.verb == "hold") integer(c, 1);
    if (c.verb == "until") {
      // The verb table asks for three arguments at least, so counting back from the end stays
      // inside the list.
      if (c.args[c.args.size() - 2] != "within") parseError(file, number, "'until' ends with 'within N'");
      integer(c, c.args.size() - 1);
    }
    // A command goes into the innermost open block, or straight into the section when none is
    // open.
    std::vector<RouteCommand>& into = blocks.empty() ? s.commands : blocks.back()->body;
    into.push_back(std::move(c));
    // The pointer holds while the block is open, because new commands then go into its body and
    // not into the list that holds the block itself. Adding to that list earlier than the block's
    // 'end' could move the block and leave the pointer dangling.
    if (into.back().verb == "repeat" || into.back().verb == "if") blocks.push_back(&into.back());
  }
  if (!blocks.empty()) parseError(file, number, "a repeat or an if without its 'end'");
  return route;
}

// Files are parsed one by one, so a block cannot run on into the next file and each needs a
// section of its own before its first command.
Route Route::load(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".route") files.push_back(entry.path());
  // A folder is listed in no fixed order. Names sort as text, which puts 10.route before 2.route.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error("no route files in " + folder.string());
  Route route;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    Route part = parse(text.str(), f.filename().string());
    for (RouteSection& s : part.sections) route.sections.push_back(std::move(s));
  }
  return route;
}

// Numbers are compared as text, so 1 does not find 01; of two sections with the same number the
// first is taken.
std::size_t Route::find(const std::string& number) const {
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (sections[i].number == number) return i;
  throw std::runtime_error("the route has no section " + number);
}

// The actors belong to the game. Callers look them up again for each test or turn and keep none
// across a step. A type the game does not know gives an empty list.
std::vector<models::Actor*> RoutePlayer::live(int32_t typeID) {
  std::vector<models::Actor*> out;
  auto* type = behavior::Script::getActorType(typeID);
  if (const auto actors = type != nullptr ? behavior::Script::getActorsOfType(type) : nullptr)
    for (models::Actor* a : *actors)
      if (a != nullptr && a->isAlive()) out.push_back(a);
  return out;
}

models::Actor* RoutePlayer::firstLive(int32_t typeID) {
  const std::vector<models::Actor*> all = live(typeID);
  return all.empty() ? nullptr : all.front();
}

// The forms are tried in the order of the table, so when actors of two forms are alive at once the
// earlier form is taken as the player.
models::Actor* RoutePlayer::player(Engine&) {
  for (int32_t type : kPlayerForms)
    if (models::Actor* a = firstLive(type)) return a;
  return nullptr;
}

// Plays the sections from 'from' up to but not including 'to'; a 'to' past the end means up to the
// last one. The result of an earlier play is dropped.
RouteResult RoutePlayer::play(const Route& route, std::size_t from, std::size_t to) {
  result_ = RouteResult();
  for (std::size_t i = from; i < to && i < route.sections.size() && result_.ok; ++i) {
    const RouteSection& s = route.sections[i];
    if (!run(s.commands, s)) break;
    while (!held_.empty()) setControl(held_.back(), false);
    // Reached by a section that ran through, so sectionEnds lists the completed ones with the step
    // count at their end.
    driver_.picture("section-" + s.number);
    result_.sectionEnds.emplace_back(s.number, driver_.steps());
  }
  return result_;
}

bool RoutePlayer::run(const std::vector<RouteCommand>& commands, const RouteSection& section) {
  for (const RouteCommand& c : commands) {
    if (!command(c, section)) return false;
    // A fault of the watch is looked for after a command has finished, so one that arises early in
    // a long wait is reported when the wait is over. Blocks are left out because the commands in
    // their bodies have been checked already, and the failure then names the inner command.
    if (!atlases_.fault().empty() && c.verb != "repeat" && c.verb != "if") {
      fail(section, c, atlases_.fault());
      return false;
    }
  }
  return true;
}

// All steps of a route go through here. The log lines of the step reach the watch before it is
// asked to observe that step, and onStep comes last, when the watch is up to date.
void RoutePlayer::stepOnce() {
  driver_.step();
  for (const std::string& line : driver_.takeLog()) atlases_.logged(line);
  atlases_.observe(driver_.steps());
  if (onStep) onStep();
}

void RoutePlayer::setControl(const std::string& control, bool down) {
  const auto it = std::find(held_.begin(), held_.end(), control);
  if (down) {
    // Pressing a control that is already down is passed on to the driver again but listed once.
    if (it == held_.end()) held_.push_back(control);
    driver_.press(control);
  } else {
    if (it != held_.end()) held_.erase(it);
    driver_.release(control);
  }
  // The number is of steps already run: "120 press Left" took effect from step 121.
  result_.input.push_back(std::to_string(driver_.steps()) + (down ? " press " : " release ") + control);
}

// Describes the game at the moment of the call, so it has to be asked before anything steps
// further. A missing scene shows as -1.
std::string RoutePlayer::state() {
  Engine& e = driver_.engine();
  std::ostringstream o;
  o << "at step " << driver_.steps() << " in scene " << (e.scene != nullptr ? e.scene->ID : -1);
  if (models::Actor* p = player(e)) {
    o << ", player " << p->typeID << " at (" << p->getX() << ", " << p->getY() << ") moving (" << p->getXVelocity()
      << ", " << p->getYVelocity() << ")";
  } else {
    o << ", no player";
  }
  o << ", items " << show(driver_.attribute(kItemsList));
  return o.str();
}

// The first failure is kept and later ones are ignored. A block whose inner command failed returns
// without calling this, so the message names the command that went wrong.
void RoutePlayer::fail(const RouteSection& section, const RouteCommand& c, const std::string& what) {
  if (!result_.ok) return;
  result_.ok = false;
  std::string line = c.verb;
  for (const std::string& a : c.args) line += " " + a;
  result_.failure = "section " + section.number + " \"" + section.title + "\", " + c.file + ":" + std::to_string(c.line) +
                    " '" + line + "': " + what + " (" + state() + ")";
}

// Reads conditions joined by 'and', starting at 'at' and leaving it on the first word after them.
// No value means the words are malformed, which is different from false. After a false one the
// rest are still evaluated, so that 'at' gets past them and a malformed one further on is found.
std::optional<bool> RoutePlayer::conditions(const std::vector<std::string>& a, std::size_t& at, std::string& error) {
  bool all = true;
  std::string first;
  for (;;) {
    const auto holds = condition(a, at, error);
    if (!holds) return std::nullopt;
    // Later conditions may overwrite the message, so it is set aside at the first one that does
    // not hold.
    if (!*holds && all) first = error;
    all = all && *holds;
    if (at >= a.size() || a[at] != "and") break;
    ++at;
  }
  error = all ? std::string() : first;
  return all;
}

// Tests one condition and moves 'at' past its words, also when it is false, so that conditions()
// can look for an 'and' there. No value, with a message in error, means it could not be
// understood.
std::optional<bool> RoutePlayer::condition(const std::vector<std::string>& a, std::size_t& at, std::string& error) {
  // Counts from the present 'at', so the same index means another word once 'at' has moved. A word
  // past the end reads as empty.
  auto arg = [&](std::size_t k) -> const std::string& {
    static const std::string none;
    return at + k < a.size() ? a[at + k] : none;
  };
  const std::string kind = arg(0);
  Engine& e = driver_.engine();
  // Applies to the single condition after it: 'not player and ground' means no player, and on the
  // ground. A malformed condition stays malformed and is not turned into true.
  if (kind == "not") {
    ++at;
    const auto inner = condition(a, at, error);
    if (!inner) return std::nullopt;
    return !*inner;
  }
  if (kind == "x" || kind == "y") {
    const std::string op = arg(1);
    const auto limit = number(arg(2));
    if (!limit || (op != ">=" && op != "<=" && op != ">" && op != "<")) {
      error = "a position condition is 'x|y >=|<=|>|< NUMBER'";
      return std::nullopt;
    }
    at += 3;
    models::Actor* p = player(e);
    // With no player no comparison holds, so 'not x > 5' is true while the player is gone.
    if (p == nullptr) return false;
    const double v = kind == "x" ? p->getX() : p->getY();
    if (op == ">=") return v >= *limit;
    if (op == "<=") return v <= *limit;
    if (op == ">") return v > *limit;
    return v < *limit;
  }
  if (kind == "scene" || kind == "actor" || kind == "noactor") {
    const auto n = number(arg(1));
    if (!n) {
      error = "'" + kind + "' wants a number";
      return std::nullopt;
    }
    at += 2;
    if (kind == "scene") return e.scene != nullptr && e.scene->ID == static_cast<int32_t>(*n);
    models::Actor* first = firstLive(static_cast<int32_t>(*n));
    // 'at' is now past the type, so arg(0) is the word after it: 'x' in 'actor 12 x > 5', but
    // 'and' in 'actor 12 and ground', which asks just whether one is alive.
    if (kind == "actor" && (arg(0) == "x" || arg(0) == "y" || arg(0) == "vx" || arg(0) == "vy" || arg(0) == "dx")) {
      // actor TYPE x|y|vx|vy|dx OP NUMBER: the first live actor of the type, by its top-left
      // corner, its velocity, or how far its centre is right of the player's (dx).
      const std::string axis = arg(0), op = arg(1);
      const auto limit = number(arg(2));
      if (!limit || (op != ">=" && op != "<=" && op != ">" && op != "<")) {
        error = "an actor's position condition is 'actor TYPE x|y|vx|vy|dx >=|<=|>|< NUMBER'";
        return std::nullopt;
      }
      at += 3;
      if (first == nullptr) return false;
      models::Actor* p = player(e);
      if (axis == "dx" && p == nullptr) return false;
      // For dx, an actor at 300 of width 40 and a player at 200 of width 20 give 320 - 210 = 110;
      // the result is negative when the actor is to the left.
      const double v = axis == "dx"   ? first->getX() + first->getWidth() / 2 - p->getX() - p->getWidth() / 2
                       : axis == "x"  ? first->getX()
                       : axis == "y"  ? first->getY()
                       : axis == "vx" ? first->getXVelocity()
                                      : first->getYVelocity();
      if (op == ">=") return v >= *limit;
      if (op == "<=") return v <= *limit;
      if (op == ">") return v > *limit;
      return v < *limit;
    }
    return kind == "actor" ? first != nullptr : first == nullptr;
  }
  if (kind == "ground") {
    at += 1;
    models::Actor* p = player(e);
    return p != nullptr && p->getActorValue("On Ground?") == platform::Value(true);
  }
  if (kind == "player") {
    at += 1;
    return player(e) != nullptr;
  }
  if (kind == "item" || kind == "noitem") {
    if (arg(1).empty()) {
      error = "'" + kind + "' wants a name";
      return std::nullopt;
    }
    at += 2;
    // The name is at 'at' - 1 because 'at' has already moved on. Comparing the two truths turns
    // the answer round for 'noitem'.
    return hasItem(driver_.attribute(kItemsList), routeWord(a[at - 1])) == (kind == "item");
  }
  if (kind == "has") {
    // has NAME ITEM: the list attribute NAME holds the text ITEM.
    if (arg(2).empty()) {
      error = "'has' wants a list attribute's name and an entry";
      return std::nullopt;
    }
    // Copied before 'at' moves, as arg() would read other words afterwards.
    const std::string name = routeWord(arg(1)), item = routeWord(arg(2));
    at += 3;
    const platform::Value list = driver_.attribute(name);
    if (!hasItem(list, item)) {
      error = "\"" + name + "\" is " + show(list) + ", without \"" + item + "\"";
      return false;
    }
    return true;
  }
  if (kind == "attr" || kind == "saved") {
    if (arg(2).empty()) {
      error = "'" + kind + "' wants a name and a value";
      return std::nullopt;
    }
    const std::string name = routeWord(arg(1));
    const platform::Value want = routeValue(arg(2));
    at += 3;
    // 'attr' asks the running game and 'saved' asks for the value in the save, so a route can tell
    // a change in play from one that was stored.
    const platform::Value have = kind == "attr" ? driver_.attribute(name) : driver_.saved(name);
    if (!equal(have, want)) {
      error = kind + " \"" + name + "\" is " + show(have) + ", not " + show(want);
      return false;
    }
    return true;
  }
  error = "unknown condition '" + kind + "'";
  return std::nullopt;
}

// Carries out one command and returns false when the route has to stop, with the reason already
// recorded by fail().
bool RoutePlayer::command(const RouteCommand& c, const RouteSection& section) {
  const std::string& verb = c.verb;
  if (verb == "press" || verb == "release") {
    // No step runs here, so several controls named on one line go down together before the next
    // step.
    for (const std::string& control : c.args) setControl(routeWord(control), verb == "press");
  } else if (verb == "hold") {
    const int32_t n = integer(c, 1);
    setControl(routeWord(c.args[0]), true);
    for (int32_t i = 0; i < n; ++i) stepOnce();
    setControl(routeWord(c.args[0]), false);
  } else if (verb == "tap") {
    // One step with the control down and one with it up, so that two taps in a row reach the game
    // as two separate presses.
    setControl(routeWord(c.args[0]), true);
    stepOnce();
    setControl(routeWord(c.args[0]), false);
    stepOnce();
  } else if (verb == "wait") {
    const int32_t n = integer(c, 0);
    for (int32_t i = 0; i < n; ++i) stepOnce();
  } else if (verb == "until") {
    // until COND within N
    if (c.args.size() < 3 || c.args[c.args.size() - 2] != "within") {
      fail(section, c, "'until' ends with 'within N'");
      return false;
    }
    RouteCommand limitOf = c;
    const int32_t limit = integer(limitOf, c.args.size() - 1);
    const std::vector<std::string> cond(c.args.begin(), c.args.end() - 2);
    std::string error;
    // The condition is tested before any step, so one that holds already costs none. With 'within
    // 10' it is tested up to 11 times with 10 steps between, and the route fails at the last test.
    for (int32_t i = 0;; ++i) {
      std::size_t at = 0;
      error.clear();
      const auto holds = conditions(cond, at, error);
      if (!holds) {
        fail(section, c, error);
        return false;
      }
      if (*holds) break;
      if (i >= limit) {
        fail(section, c, "did not come within " + std::to_string(limit) + " steps" + (error.empty() ? "" : ": " + error));
        return false;
      }
      stepOnce();
    }
  } else if (verb == "face") {
    const int32_t type = integer(c, 0);
    models::Actor* p = player(driver_.engine());
    models::Actor* target = firstLive(type);
    if (p == nullptr || target == nullptr) {
      fail(section, c, p == nullptr ? "no player to turn" : "no live actor of type " + std::to_string(type));
      return false;
    }
    // Compares centres, so actors of different widths are judged alike; with equal centres the
    // player turns right. The side is chosen before the step, which may move both.
    const std::string way = target->getX() + target->getWidth() / 2 < p->getX() + p->getWidth() / 2 ? "Left" : "Right";
    setControl(way, true);
    stepOnce();
    setControl(way, false);
    stepOnce();
  } else if (verb == "repeat") {
    // repeat N [until COND]: the body N times, or fewer when COND holds before a round.
    const int32_t n = integer(c, 0);
    const bool until = c.args.size() > 1;
    // After 'repeat N until' the condition starts at the third argument; without 'until' the list
    // is empty and not used.
    const std::vector<std::string> cond(c.args.begin() + (until ? 2 : 1), c.args.end());
    // The condition is tested before a round and not during one, nor after the last. Running out
    // of rounds is no failure, so a route that depends on the outcome needs an 'expect' after the
    // block.
    for (int32_t i = 0; i < n; ++i) {
      if (until) {
        std::size_t at = 0;
        std::string error;
        const auto holds = conditions(cond, at, error);
        if (!holds) {
          fail(section, c, error);
          return false;
        }
        if (*holds) break;
      }
      if (!run(c.body, section)) return false;
    }
  } else if (verb == "if") {
    std::size_t at = 0;
    std::string error;
    const auto holds = conditions(c.args, at, error);
    // Left-over words are refused because 'if player ground', with its 'and' forgotten, would
    // otherwise test just the first condition.
    if (!holds || at != c.args.size()) {
      fail(section, c, !holds ? error : "words left over");
      return false;
    }
    if (*holds && !run(c.body, section)) return false;
  } else if (verb == "picture") {
    driver_.picture(routeWord(c.args[0]));
  } else if (verb == "log") {
    std::string text;
    for (const std::string& a : c.args) text += (text.empty() ? "" : " ") + routeWord(a);
    // The '#' sets notes apart from the presses and releases in the same list, which begin with a
    // step number.
    result_.input.push_back("# " + text + " (" + state() + ")");
  } else if (verb == "expect") {
    std::size_t at = 0;
    std::string error;
    const auto holds = conditions(c.args, at, error);
    if (!holds || !*holds || at != c.args.size()) {
      // Malformed words come first, then left-over ones, and a condition that is merely false
      // last. Some conditions give no reason of their own, and those get the general text.
      fail(section, c, !holds ? error : at != c.args.size() ? "words left over" : error.empty() ? "it does not hold" : error);
      return false;
    }
  }
  return result_.ok;
}

}  // namespace kettrin::testing
