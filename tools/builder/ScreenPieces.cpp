#include "tools/builder/ScreenPieces.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tools/art/Art.h"
#include "tools/art/Image.h"
#include "tools/builder/CheckText.h"

namespace tools {

namespace screen_pieces {

using check_text::intOf;
using check_text::overlaps;
using check_text::place;
using check_text::quoted;
using check_text::Rect;

// How a piece's script places it, and what it makes.
struct Rule {
  std::string place;  // "bottom-left", "bottom-right", "top-right"; empty: where it was made
  int margin = 0;
  int creates = -1;
  int dx = 0, dy = 0;
  bool goes = false;  // the piece removes itself once it has made its companion
};

// A thing drawn on the screen: a piece with what it shows, or a health bar.
struct Drawn {
  std::string who;
  int layer = 0;         // drawing order of its layer, 0 in front; INT_MIN for the HUD above all
  int sequence = 0;      // later pieces of a layer are drawn above earlier ones
  bool onScreen = false; // placed in screen coordinates (else scene coordinates)
  bool bar = false;      // a health bar, drawn over every actor of its layer
  Rect ink;              // the drawn pixels' bounds (a bar: the whole bar)
  std::vector<std::pair<std::string, Rect>> texts;
};

const AnimationDef* defaultAnimation(const ActorTypeDef& t) {
  for (const auto& a : t.animations)
    if (a.id == t.defaultAnimation) return &a;
  return t.animations.empty() ? nullptr : &t.animations.front();
}

class ScreenPieceChecker {
 public:
  explicit ScreenPieceChecker(const Source& s) : s_(s) {}

  std::vector<SourceError> run() {
    const Json* spec = s_.checks.contains("screenPieces") ? &s_.checks["screenPieces"] : nullptr;
    if (!spec || !spec->is_object()) return {};
    screenW_ = intOf(s_.config, "stageWidth", 568);
    screenH_ = intOf(s_.config, "stageHeight", 320);
    if (spec->contains("pieces") && (*spec)["pieces"].is_array())
      for (const Json& p : (*spec)["pieces"]) {
        if (!p.is_object() || !p.contains("type") || !p["type"].is_number_integer()) continue;
        Rule r;
        r.place = p.value("place", std::string());
        r.margin = intOf(p, "margin", 0);
        r.creates = intOf(p, "creates", -1);
        r.dx = intOf(p, "dx", 0);
        r.dy = intOf(p, "dy", 0);
        r.goes = p.value("goes", false);
        rules_[p["type"].get<int>()] = r;
      }
    if (spec->contains("hud") && (*spec)["hud"].is_array()) hud_ = (*spec)["hud"];
    if (s_.checks.contains("playScenes") && s_.checks["playScenes"].contains("scenes") && s_.checks["playScenes"]["scenes"].is_array())
      for (const Json& id : s_.checks["playScenes"]["scenes"])
        if (id.is_number_integer()) playScenes_.push_back(id.get<int>());
    const Json names = s_.checks.value("behaviorNames", Json::object());
    for (const auto& [id, name] : names.items())
      if (name == "Health Manager") healthManager_ = std::atoi(id.c_str());
    for (const SceneDef& scene : s_.scenes) check(scene);
    return std::move(errors_);
  }

 private:
  // A piece of an actor type as its script leaves it, or nothing for a type without a look.
  std::optional<Drawn> piece(int typeId, int x, int y, int layer, int sequence, bool onScreen, const std::string& how) {
    const ActorTypeDef* t = s_.actorType(typeId);
    const AnimationDef* a = t ? defaultAnimation(*t) : nullptr;
    if (!a) return std::nullopt;
    Drawn d;
    d.who = how + "actor " + std::to_string(typeId) + " " + quoted(t->name) + " at " + place(x, y);
    d.layer = layer;
    d.sequence = sequence;
    d.onScreen = onScreen;
    const Image strip = drawAnimation(*t, *a);
    int left = t->frameWidth, top = t->frameHeight, right = -1, bottom = -1;
    for (int py = 0; py < t->frameHeight && py < strip.height(); ++py)
      for (int px = 0; px < t->frameWidth && px < strip.width(); ++px)
        if ((strip.pixel(px, py) >> 24) != 0) {
          left = std::min(left, px), top = std::min(top, py);
          right = std::max(right, px), bottom = std::max(bottom, py);
        }
    if (right >= 0) d.ink = {x + left, y + top, right - left + 1, bottom - top + 1};
    for (const TextMark& m : strip.marks())
      if (m.x < t->frameWidth) d.texts.emplace_back(m.text, Rect{x + m.x, y + m.y, m.w, m.h});
    return d;
  }

  // The values of an instance's Health Manager when it draws its bar on the screen.
  std::optional<Drawn> screenBar(const InstanceDef& inst, int layer) {
    const ActorTypeDef* t = s_.actorType(inst.type);
    const BehaviorDef* def = s_.behavior(healthManager_);
    if (!t || !def) return std::nullopt;
    for (const Attachment& a : s_.behaviorsOf(inst)) {
      if (a.id != healthManager_ || !a.enabled) continue;
      auto value = [&](const char* name) -> Json {
        if (a.values.contains(name)) return a.values[name];
        const AttributeDef* attr = def->attribute(name);
        return attr && attr->defaultValue ? *attr->defaultValue : Json();
      };
      auto number = [&](const char* name) {
        const Json v = value(name);
        return v.is_number() ? v.get<double>() : 0.0;
      };
      const Json draws = value("Draw Health Bar");
      const Json where = value("Drawing Location");
      if (!(draws.is_boolean() && draws.get<bool>()) || !(where.is_string() && where.get<std::string>() == "Screen")) continue;
      const double outline = number("Health Bar Outline Size");
      const double x = number("Health Bar X Offset"), y = number("Health Bar Y Offset");
      const double w = number("Health Bar Width"), h = number("Health Bar Height");
      const double s = outline > 0 ? outline : 0;
      Drawn d;
      d.who = "the health bar of actor " + std::to_string(inst.type) + " " + quoted(t->name);
      d.layer = layer;
      d.bar = true;
      d.onScreen = true;
      d.ink = {static_cast<int>(std::floor(x - s)), static_cast<int>(std::floor(y - s)), static_cast<int>(std::ceil(w + 2 * s)),
               static_cast<int>(std::ceil(h + 2 * s))};
      d.who += " at " + place(d.ink.x, d.ink.y) + " on the screen";
      return d;
    }
    return std::nullopt;
  }

  // Places a piece by its script's rule, then makes what it makes (started at once, inside
  // the making); a piece that goes is left out.
  void start(Drawn piece, int typeId, int x, int y, int frontLayer, std::vector<Drawn>& out) {
    const ActorTypeDef* t = s_.actorType(typeId);
    auto rule = rules_.find(typeId);
    if (t && rule != rules_.end()) {
      const Rule& r = rule->second;
      const int nx = r.place == "bottom-left" ? 0 : r.place == "bottom-right" ? screenW_ - t->frameWidth
                   : r.place == "top-right" ? screenW_ - t->frameWidth - r.margin : x;
      const int ny = r.place == "bottom-left" || r.place == "bottom-right" ? screenH_ - t->frameHeight
                   : r.place == "top-right" ? r.margin : y;
      if (nx != x || ny != y) {
        piece.ink.x += nx - x, piece.ink.y += ny - y;
        for (auto& [text, rect] : piece.texts) rect.x += nx - x, rect.y += ny - y;
        piece.who += ", moved by its script to " + place(nx, ny);
        x = nx, y = ny;
      }
      if (!r.goes) out.push_back(piece);
      if (r.creates >= 0) {
        const int cx = x + r.dx, cy = y + r.dy;
        if (auto made = this->piece(r.creates, cx, cy, frontLayer, ++sequence_, false, "created "))
          start(std::move(*made), r.creates, cx, cy, frontLayer, out);
      }
      return;
    }
    out.push_back(std::move(piece));
  }

  // Drawn over `below`: a layer in front of it, the HUD above every layer, a later piece of
  // the same layer above an earlier one, and a bar over every piece of its own layer.
  static bool above(const Drawn& a, const Drawn& below) {
    if (a.layer != below.layer) return a.layer < below.layer;
    if (a.bar || below.bar) return a.bar;
    return a.sequence > below.sequence;
  }

  void check(const SceneDef& scene) {
    std::map<int, int> orderOf;
    int frontLayer = INT_MAX;
    for (const auto& l : scene.layers) {
      orderOf[l.id] = l.order;
      if (!l.image) frontLayer = std::min(frontLayer, l.order);
    }
    if (frontLayer == INT_MAX) frontLayer = 0;
    sequence_ = 0;
    std::vector<Drawn> drawn;
    // The placed pieces are made first, then started in the order they were made.
    std::vector<std::pair<const InstanceDef*, Drawn>> placed;
    for (const auto& inst : scene.actors) {
      const int layer = orderOf.count(inst.layer) ? orderOf[inst.layer] : frontLayer;
      if (healthManager_ >= 0)
        if (auto bar = screenBar(inst, layer)) drawn.push_back(std::move(*bar));
      if (!rules_.count(inst.type)) continue;
      if (auto p = piece(inst.type, inst.x, inst.y, layer, ++sequence_, false, "")) placed.emplace_back(&inst, std::move(*p));
    }
    for (auto& [inst, p] : placed) start(std::move(p), inst->type, inst->x, inst->y, frontLayer, drawn);
    if (std::find(playScenes_.begin(), playScenes_.end(), scene.id) != playScenes_.end())
      for (const Json& h : hud_) {
        if (!h.is_object() || !h.contains("type") || !h["type"].is_number_integer()) continue;
        int x = 0, y = 0;
        if (h.contains("at") && h["at"].is_array() && h["at"].size() == 2) x = h["at"][0].get<int>(), y = h["at"][1].get<int>();
        if (auto p = piece(h["type"].get<int>(), x, y, INT_MIN, ++sequence_, true, "the player's HUD "))
          drawn.push_back(std::move(*p));
      }
    if (drawn.size() < 2) return;
    // A piece in scene coordinates moves on the screen as far as the camera can move.
    const int roamX = std::max(0, scene.width - screenW_), roamY = std::max(0, scene.height - screenH_);
    // a's ink in b's coordinates, swept over every place the camera can put it.
    auto inkOver = [&](const Drawn& a, const Drawn& b) {
      const Rect r = a.ink;
      if (a.onScreen == b.onScreen) return r;
      if (a.onScreen) return Rect{r.x, r.y, r.w + roamX, r.h + roamY};
      return Rect{r.x - roamX, r.y - roamY, r.w + roamX, r.h + roamY};
    };
    const std::string who = "scene " + std::to_string(scene.id) + " " + quoted(scene.name);
    for (const Drawn& a : drawn) {
      if (a.bar) continue;
      for (const Drawn& b : drawn) {
        if (&a == &b || !above(a, b)) continue;
        const Rect ink = inkOver(a, b);
        if (b.bar && overlaps(ink, b.ink)) {
          errors_.push_back({scene.origin.file, who + ", " + a.who, "covers: it is drawn over " + b.who});
          continue;
        }
        for (const auto& [text, rect] : b.texts)
          if (overlaps(ink, rect))
            errors_.push_back({scene.origin.file, who + ", " + a.who, "covers: it is drawn over the text " + quoted(text) + " of " + b.who});
      }
    }
  }

  const Source& s_;
  std::map<int, Rule> rules_;
  Json hud_ = Json::array();
  std::vector<int> playScenes_;
  int healthManager_ = -1;
  int screenW_ = 568, screenH_ = 320;
  int sequence_ = 0;
  std::vector<SourceError> errors_;
};

}  // namespace screen_pieces

std::vector<SourceError> checkScreenPieces(const Source& source) {
  return screen_pieces::ScreenPieceChecker(source).run();
}

}  // namespace tools
