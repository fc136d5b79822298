/*
 * Turns the "linesOfFire" rules and each scene's placed actors into a list of faults. The checker
 * first reads the rules into a table of shooters by actor type, the player's box, the statue
 * settings and the door arrivals; then check() takes the scenes one by one. It walks tile columns
 * from where a shot starts to the first solid one, measures the flight and compares the path with
 * the boxes where the player would stand. The rules must be read before a scene is checked, and a
 * checker object serves a single run, which moves its faults out.
 */
#include "tools/builder/LinesOfFire.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "tools/builder/CheckText.h"

namespace tools {

namespace lines_of_fire {

using check_text::intOf;
using check_text::overlaps;
using check_text::place;
using check_text::quoted;
using check_text::Rect;

// Reads a two-number array such as [12, 30.5] as whole pixels, here (12, 31), since lround rounds
// halves away from zero. A missing key, another length or a non-number gives nullopt, so callers
// keep their default or drop the entry.
std::optional<std::pair<int, int>> pairOf(const Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_array() || j[key].size() != 2 || !j[key][0].is_number() ||
      !j[key][1].is_number())
    return std::nullopt;
  return std::make_pair(static_cast<int>(std::lround(j[key][0].get<double>())), static_cast<int>(std::lround(j[key][1].get<double>())));
}

// How a shooter type fires: where its shot starts, from the shooter's top-left corner, and
// which way it flies.
struct Shooter {
  // Actor type of the shot, looked up for its frame size; an id with no type makes check() treat
  // the shot as 1 x 1 px.
  int shot = -1;
  int dx = 0, dy = 0;
  bool right = true;
};

// A place where the game sets the player down, and the player's box standing there.
struct Place {
  std::string what;
  Rect box;
};

// The solid box of a type's default animation (the first box that is no sensor), else its frame.
Rect solidBox(const ActorTypeDef& t) {
  const AnimationDef* shown = nullptr;
  for (const auto& a : t.animations)
    if (a.id == t.defaultAnimation) shown = &a;
  if (!shown && !t.animations.empty()) shown = &t.animations.front();
  if (shown && shown->shapes)
    for (const ShapeDef& s : *shown->shapes) {
      if (s.sensor || s.kind != ShapeDef::Kind::Box || s.points.size() != 4) continue;
      // Points 0 and 2 are taken as opposite corners, top-left and bottom-right, so their order
      // matters: (10,4), (50,4), (50,60), (10,60) gives x 10, y 4, width 40, height 56.
      const int x0 = static_cast<int>(std::lround(s.points[0].first)), y0 = static_cast<int>(std::lround(s.points[0].second));
      const int x1 = static_cast<int>(std::lround(s.points[2].first)), y1 = static_cast<int>(std::lround(s.points[2].second));
      return {x0, y0, x1 - x0, y1 - y0};
    }
  return {0, 0, t.frameWidth, t.frameHeight};
}

class LineOfFireChecker {
 public:
  explicit LineOfFireChecker(const Source& s) : s_(s) {}

  std::vector<SourceError> run() {
    const Json* rules = s_.checks.contains("linesOfFire") ? &s_.checks["linesOfFire"] : nullptr;
    if (!rules || !rules->is_object()) return {};
    reach_ = intOf(s_.config, "stageWidth", 568);
    if (rules->contains("shooters") && (*rules)["shooters"].is_array())
      for (const Json& j : (*rules)["shooters"]) {
        const int type = intOf(j, "type", -1);
        const auto at = pairOf(j, "at");
        // An entry without a type or a start point is left out; a later entry for the same type
        // replaces the earlier one.
        if (type < 0 || !at) continue;
        shooters_[type] = {intOf(j, "shot", -1), at->first, at->second, j.value("direction", std::string("right")) != "left"};
      }
    if (const ActorTypeDef* p = s_.actorType(intOf(*rules, "player", -1))) playerBox_ = solidBox(*p);
    if (rules->contains("statues") && (*rules)["statues"].is_object()) {
      statueBehavior_ = intOf((*rules)["statues"], "behavior", -1);
      if (const auto at = pairOf((*rules)["statues"], "player")) statuePlayer_ = *at;
    }
    arrivals_ = s_.doorArrivals();
    for (const SceneDef& scene : s_.scenes) check(scene);
    return std::move(errors_);
  }

 private:
  // The player's box when set down at (x, y): it falls onto the first floor below its feet.
  Rect standing(const SceneDef& scene, int x, int y) const {
    // The search starts at the first row whose top is at or below the feet, hence the rounding up.
    // With 32 px tiles, y 50 and a box 64 px high from 0, the feet are at 114, so row (114 + 31) /
    // 32 = 4 is tried first; if solid, y becomes 4 * 32 - 64 = 64. With no floor below, y stays as
    // given.
    const int feet = y + playerBox_.y + playerBox_.h;
    const int first = (x + playerBox_.x) / scene.tileWidth, last = (x + playerBox_.x + playerBox_.w - 1) / scene.tileWidth;
    int stand = y;
    for (int row = std::max(0, (feet + scene.tileHeight - 1) / scene.tileHeight); row < scene.rows(); ++row) {
      bool floor = false;
      for (int c = first; c <= last && !floor; ++c) floor = scene.solid(s_, 1, c, row);
      if (floor) {
        stand = row * scene.tileHeight - playerBox_.y - playerBox_.h;
        break;
      }
    }
    return {x + playerBox_.x, stand + playerBox_.y, playerBox_.w, playerBox_.h};
  }

  std::vector<Place> placesIn(const SceneDef& scene) const {
    std::vector<Place> out;
    auto at = [&](const std::string& what, int x, int y) {
      const Rect box = standing(scene, x, y);
      out.push_back({what + ", where the player stands at " + place(box.x - playerBox_.x, box.y - playerBox_.y), box});
    };
    if (statueBehavior_ >= 0)
      for (const InstanceDef& inst : scene.actors) {
        const auto& list = s_.behaviorsOf(inst);
        if (std::none_of(list.begin(), list.end(), [&](const Attachment& a) { return a.id == statueBehavior_; })) continue;
        at(inst.object + ", a statue at " + place(inst.x, inst.y), inst.x + statuePlayer_.first,
           inst.y + statuePlayer_.second);
      }
    if (s_.checks.contains("standPoints") && s_.checks["standPoints"].is_array())
      for (const Json& p : s_.checks["standPoints"]) {
        // INT_MIN as the fallback keeps a point that names no scene from matching an ordinary
        // scene id.
        if (intOf(p, "scene", INT_MIN) != scene.id || !p.contains("x") || !p.contains("y")) continue;
        const int x = intOf(p, "x", 0), y = intOf(p, "y", 0);
        at("the " + p.value("what", std::string("point")) + " " + place(x, y), x, y);
      }
    for (const DoorArrival& door : arrivals_)
      if (door.at && door.target->id == scene.id) {
        const auto [x, y] = *door.at;
        at("the arrival " + place(x, y) + " of the door " + door.door->object + " in scene " + std::to_string(door.scene->id), x, y);
      }
    return out;
  }

  void check(const SceneDef& scene) {
    // Built at the first shooter found and shared by the rest, as the places depend on the scene
    // alone; a scene without shooters skips the work.
    std::vector<Place> places;
    bool placesMade = false;
    const std::string sceneName = "scene " + std::to_string(scene.id) + " " + quoted(scene.name);
    for (const InstanceDef& inst : scene.actors) {
      auto rule = shooters_.find(inst.type);
      if (rule == shooters_.end()) continue;
      const Shooter& r = rule->second;
      const ActorTypeDef* type = s_.actorType(inst.type);
      const ActorTypeDef* shotType = s_.actorType(r.shot);
      const int w = shotType ? shotType->frameWidth : 1, h = shotType ? shotType->frameHeight : 1;
      const int sx = inst.x + r.dx, sy = inst.y + r.dy;
      // The shot flies level: the first column with a solid tile in its rows ends its path.
      const int top = std::max(0, sy / scene.tileHeight), bottom = std::min(scene.rows() - 1, (sy + h - 1) / scene.tileHeight);
      auto wallIn = [&](int c) {
        for (int row = top; row <= bottom; ++row)
          if (scene.solid(s_, 1, c, row)) return true;
        return false;
      };
      std::optional<int> wall;
      if (r.right) {
        // The scan begins in the column of the shot's left edge, and max() gives a shot that
        // starts inside a wall length 0. With 32 px tiles, sx 100 and column 10 the first solid
        // one, the wall is at 320 and the flight is 220 px.
        for (int c = std::max(0, sx / scene.tileWidth); c < scene.columns() && !wall; ++c)
          if (wallIn(c)) wall = std::max(sx, c * scene.tileWidth);
      } else {
        // Leftwards the flight is counted from the shot's right edge to the right side of the
        // solid column: sx 100, w 10 and column 0 solid put the wall at 32 and the length at 110 -
        // 32 = 78.
        for (int c = std::min(scene.columns() - 1, (sx + w - 1) / scene.tileWidth); c >= 0 && !wall; --c)
          if (wallIn(c)) wall = std::min(sx + w, (c + 1) * scene.tileWidth);
      }
      const std::string who = sceneName + ", " + inst.object + ", actor type " + std::to_string(inst.type) + " " +
                              quoted(type ? type->name : std::string("?")) + " at " + place(inst.x, inst.y);
      const std::string way = r.right ? "right" : "left";
      if (!wall) {
        errors_.push_back({scene.origin.file, who,
                           "line of fire: no wall stops its shot to the " + way + " before it leaves the scene; a wall must end it within " +
                               std::to_string(reach_) + " px, a screen's width"});
        // The scene's edge stands in for the wall so that the length and path below can still be
        // worked out; such a shooter may get the distance fault as well.
        wall = r.right ? std::max(scene.width, sx + w) : std::min(0, sx);
      }
      const int length = r.right ? *wall - sx : sx + w - *wall;
      if (length > reach_)
        errors_.push_back({scene.origin.file, who,
                           "line of fire: its shot flies " + std::to_string(length) + " px to the " + way +
                               " before a wall stops it, farther than a screen's width (" + std::to_string(reach_) +
                               " px), so it can reach the player from beyond the screen"});
      // At least as wide as the shot itself, so a shot blocked at once still covers the spot where
      // it appears.
      const Rect path = r.right ? Rect{sx, sy, std::max(w, *wall - sx), h} : Rect{std::min(*wall, sx), sy, std::max(w, sx + w - *wall), h};
      if (!placesMade) {
        places = placesIn(scene);
        placesMade = true;
      }
      for (const Place& p : places)
        if (overlaps(path, p.box))
          errors_.push_back({scene.origin.file, who, "line of fire: its shot flies through " + p.what});
    }
  }

  const Source& s_;
  std::map<int, Shooter> shooters_;
  Rect playerBox_{0, 0, 64, 64};
  int statueBehavior_ = -1;
  std::pair<int, int> statuePlayer_{0, 0};
  std::vector<DoorArrival> arrivals_;
  int reach_ = 568;
  std::vector<SourceError> errors_;
};

}  // namespace lines_of_fire

std::vector<SourceError> checkLinesOfFire(const Source& source) {
  return lines_of_fire::LineOfFireChecker(source).run();
}

}  // namespace tools
