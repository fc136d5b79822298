/*
 * Judges the menu screens listed in checks.json by geometry and colour, without running the game.
 * Each entry becomes a Screen of Pieces, and each Piece holds one Variant for each look, with the
 * rectangles of its texts, buttons and panels as the drawing code recorded them. The rules first
 * compare these rectangles, then measure text contrast on a picture of the screen composed without
 * its texts, and lastly place the pointing fingers against their rows. Variant 0 is the look in
 * which a piece stands on the screen; the others are tried one at a time.
 */
#include "tools/builder/Layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "tools/art/Art.h"
#include "tools/art/Image.h"
#include "tools/builder/CheckText.h"

namespace tools {

namespace {

using check_text::place;
using check_text::quoted;
using check_text::Rect;

// A double, because the middle may fall on half a pixel: y 10 with height 15 gives 17.5.
double middleY(const Rect& r) { return r.y + r.h / 2.0; }

// Whether two boxes meet; unlike `overlaps`, a box of no width or height counts where it lies.
bool meets(const Rect& a, const Rect& b) { return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom(); }
// With margin 0 a box may touch the edges from within. With margin 1 a button from x 10 to 50 only
// holds labels that stay between 11 and 49, and the same goes for the height.
bool inside(const Rect& a, const Rect& b, int margin) {
  return a.x >= b.x + margin && a.y >= b.y + margin && a.right() <= b.right() - margin && a.bottom() <= b.bottom() - margin;
}

// A text as drawn, its box in scene coordinates. A size below wanted means that the drawing code
// shrank it.
struct Label {
  std::string text;
  Rect r;
  std::uint32_t color = 0;
  int size = 0, wanted = 0;
};

struct Panel {
  Rect outer;
  int border = 0;
  // The area within the border band: a panel of 100 by 60 at (0, 0) with border 6 leaves 88 by 48
  // at (6, 6).
  Rect inner() const { return {outer.x + border, outer.y + border, outer.w - 2 * border, outer.h - 2 * border}; }
};

// One look of a shown thing, in scene coordinates.
struct Variant {
  std::string animation;
  std::shared_ptr<Image> strip;  // drawn without its texts; frame 0 is what shows
  int frameWidth = 0, frameHeight = 0;
  std::vector<Label> labels;
  std::vector<Rect> boxes;
  std::vector<Panel> panels;
  // Runs in step with fillColors: each fill needs a colour at the same index.
  std::vector<Rect> fills;  // plain fills of script-drawn windows
  std::vector<std::uint32_t> fillColors;
};

// Something shown on the screen. The rectangles in its variants already include x and y; only the
// pixels of the strip still have to be moved there. A piece must have at least one variant before
// it joins a Screen, because the checks read variants[0] without asking.
struct Piece {
  std::string who;
  int type = -1;
  int order = 0;  // drawing order, 0 in front
  int x = 0, y = 0;
  bool button = false;  // a thing to press, as its look draws it (not an icon or a picture)
  std::vector<Variant> variants;
};

// The size and colour given here hold for an entry that names no scene and does not set its own.
// The backgrounds point into the Source.
struct Screen {
  std::string file, name;
  int width = 568, height = 320;
  std::uint32_t color = 0xFF204631;
  std::vector<const BackgroundDef*> backgrounds;
  std::vector<Piece> pieces;
  std::vector<std::pair<Piece, Json>> fingers;  // the finger as shown at a position, with its entry
};

// An empty name asks for the default animation, or the first one if the default ID is not found.
// An unknown name gives null, and the caller then leaves that look out.
const AnimationDef* animationOf(const ActorTypeDef& t, const std::string& name) {
  if (name.empty()) {
    for (const auto& a : t.animations)
      if (a.id == t.defaultAnimation) return &a;
    return t.animations.empty() ? nullptr : &t.animations.front();
  }
  for (const auto& a : t.animations)
    if (a.name == name) return &a;
  return nullptr;
}

// The frame 0 of an animation as shown at (x, y), without its texts, with what it records.
Variant drawVariant(const ActorTypeDef& t, const AnimationDef& a, int x, int y) {
  Variant v;
  v.animation = a.name;
  v.frameWidth = t.frameWidth;
  v.frameHeight = t.frameHeight;
  v.strip = std::make_shared<Image>(drawAnimation(t, a));
  // The marks cover the whole strip, whose frames lie side by side, so only those starting in
  // frame 0 count: with frames 64 wide, a mark at x 70 belongs to the second frame.
  for (const TextMark& m : v.strip->marks())
    if (m.x < t.frameWidth) v.labels.push_back({m.text, {m.x + x, m.y + y, m.w, m.h}, m.color, m.size, m.wanted});
  for (const BoxMark& b : v.strip->boxes()) {
    if (b.x >= t.frameWidth) continue;
    const Rect r{b.x + x, b.y + y, b.w, b.h};
    // A recorded box with a border is a panel to stay clear of; one without is a button.
    if (b.border > 0)
      v.panels.push_back({r, b.border});
    else
      v.boxes.push_back(r);
  }
  return v;
}

// The result is made opaque whatever the text gives; a value that cannot be parsed yields the
// fallback.
std::uint32_t colorValue(const Json& j, std::uint32_t fallback) {
  auto c = parseColor(j);
  return c ? (0xFF000000u | static_cast<std::uint32_t>(*c)) : fallback;
}

const FontDef* fontNamed(const Source& s, const std::string& name) {
  for (const auto& f : s.fonts)
    if (f.name == name) return &f;
  return nullptr;
}

// The default font is passed over, so its ID cannot be found here.
const FontDef* fontWithId(const Source& s, int id) {
  for (const auto& f : s.fonts)
    if (!f.isDefault && f.id == id) return &f;
  return nullptr;
}

// A text as a script draws it in a font, its top-left at (x, y).
Label measured(const std::string& text, int x, int y, const FontDef& font) {
  // The image is only there to record the mark that text() leaves, so one pixel is enough. The
  // weight is read from the font's file name.
  Image scratch(1, 1);
  const bool bold = font.file.find("Bold") != std::string::npos;
  scratch.text(text, 0, 0, font.size, 0xFF000000u | font.color, bold);
  // Size and wanted are equal, so the rule about shrunk labels does not fire for script texts. If
  // no mark is recorded, the box stays empty at (x, y).
  Label l{text, {x, y, 0, 0}, 0xFF000000u | font.color, font.size, font.size};
  if (!scratch.marks().empty()) {
    const TextMark& m = scratch.marks().back();
    l.r = {x + m.x, y + m.y, m.w, m.h};
  }
  return l;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  // getline yields nothing after a final separator, so the last empty field is added by hand:
  // "a,b," gives three fields. An empty string gives none.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// Rounds to the nearest whole number, so "12.6" becomes 13. Text that is no number becomes 0.
int number(const std::string& s) { return static_cast<int>(std::lround(std::atof(s.c_str()))); }

// What the controls menu draws from its settings when it starts open: its windows and texts.
void addControlsMenu(const Source& s, const Json& v, Piece& piece) {
  Variant out;
  auto text = [&](const char* key) { return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string(); };
  if (v.contains("Menu Windows") && v["Menu Windows"].is_array())
    for (const Json& w : v["Menu Windows"]) {
      // The fields used are x and y (0 and 1), the picture's file name (3), and width and height
      // (4 and 5). Shorter entries are skipped.
      const auto f = split(w.is_string() ? w.get<std::string>() : "", ',');
      if (f.size() < 6) continue;
      const Rect r{number(f[0]), number(f[1]), number(f[4]), number(f[5])};
      std::uint32_t color = 0xFF305840;
      for (const auto& image : s.images)
        if (image.file == f[3]) {
          // One pixel from the middle of the picture stands for the whole window, which is enough
          // to judge the contrast of texts on it.
          const Image im = drawLooseImage(image);
          color = im.pixel(im.width() / 2, im.height() / 2);
        }
      out.panels.push_back({r, 6});
      out.fills.push_back(r);
      out.fillColors.push_back(color);
    }
  const FontDef* menuFont = nullptr;
  if (v.contains("Menu Font") && v["Menu Font"].is_number()) menuFont = fontWithId(s, v["Menu Font"].get<int>());
  if (v.contains("Option Information") && v["Option Information"].is_array())
    for (const Json& e : v["Option Information"]) {
      const std::string entry = e.is_string() ? e.get<std::string>() : "";
      const auto bar = entry.find('|');
      // Whatever stands before the first bar is dropped. The rest holds the kind, the text, x, y,
      // the alignment and the font's name.
      const auto f = split(bar == std::string::npos ? entry : entry.substr(bar + 1), ',');
      if (f.size() < 6 || f[0] != "Text") continue;
      const FontDef* font = fontNamed(s, f[5]);
      if (!font) continue;
      // Placed by the text's drawn width from its pen start at 0.
      Label l = measured(f[1], 0, number(f[3]), *font);
      // For a mark 40 wide that starts at 1, the width is 41. Centred on 100, the pen starts at
      // 100 - 20 = 80 and the box at 81.
      const int width = l.r.x + l.r.w;
      const int x = number(f[2]) - (f[4] == "Center" ? width / 2 : f[4] == "Right" ? width : 0);
      l.r.x += x;
      out.labels.push_back(l);
    }
  if (menuFont && v.contains("Menu Options") && v["Menu Options"].is_array()) {
    const auto d = split(text("Description X and Y Positions"), ',');
    const int spacing = v.contains("Space between Lines") && v["Space between Lines"].is_number() ? v["Space between Lines"].get<int>() : 12;
    for (const Json& o : v["Menu Options"]) {
      // Name, x and y come first and the description is the fifth field. The name is measured even
      // where the description or its position is missing.
      const auto f = split(o.is_string() ? o.get<std::string>() : "", '/');
      if (f.size() < 3) continue;
      out.labels.push_back(measured(f[0], number(f[1]), number(f[2]), *menuFont));
      if (f.size() < 5 || d.size() < 2) continue;
      std::string desc = f[4];
      int y = number(d[1]);
      // Each "<br>" ends a line and moves the next one down by the spacing: "A<br>B" at y 200 with
      // spacing 12 puts A at 200 here and leaves B for the call after the loop, at 212.
      for (std::size_t at; (at = desc.find("<br>")) != std::string::npos; desc.erase(0, at + 4), y += spacing)
        out.labels.push_back(measured(desc.substr(0, at), number(d[0]), y, *menuFont));
      out.labels.push_back(measured(desc, number(d[0]), y, *menuFont));
    }
  }
  // The descriptions of different options share one place, but all belong to this single piece,
  // and the overlap rule only compares different pieces.
  piece.variants.push_back(std::move(out));
}

class LayoutChecker {
 public:
  explicit LayoutChecker(const Source& s) : s_(s) {}

  std::vector<SourceError> run() {
    const Json* screens = s_.checks.contains("menuScreens") ? &s_.checks["menuScreens"] : nullptr;
    if (!screens || !screens->is_array()) return {};
    // Pictures drawn without their texts show what lies under them; the texts are still measured.
    struct NoInk {
      // The ink switch is static and so shared by all images. The destructor turns it on again
      // even if a check throws, since later drawings need their texts.
      NoInk() { Image::setInk(false); }
      ~NoInk() { Image::setInk(true); }
    } noInk;
    for (const Json& entry : *screens) {
      Screen screen;
      // A screen that cannot be built has already left its error in errors_, so the loop just goes
      // on.
      if (build(entry, screen)) check(screen);
    }
    return std::move(errors_);
  }

 private:
  void fail(const Screen& sc, const std::string& who, const std::string& rule, const std::string& what) {
    errors_.push_back({sc.file, sc.name + ", " + who, rule + ": " + what});
  }

  // Gives nothing when the type is unknown or none of the named animations exists, which upholds
  // the rule that a piece has at least one variant. The text in how goes before the name in
  // messages.
  std::optional<Piece> piece(int typeId, int x, int y, int order, const Json& animations, const std::string& how) {
    const ActorTypeDef* t = s_.actorType(typeId);
    if (!t) return std::nullopt;
    Piece p;
    p.type = typeId;
    p.order = order;
    p.x = x;
    p.y = y;
    p.who = how + "actor " + std::to_string(typeId) + " " + quoted(t->name) + " at " + place(x, y);
    // Only pieces marked here take part in the rule against buttons that read alike.
    p.button = (t->look.contains("kind") && t->look["kind"] == "button") || t->look.contains("buttons");
    std::vector<std::string> names;
    if (animations.is_array())
      for (const Json& a : animations)
        if (a.is_string()) names.push_back(a.get<std::string>());
    // One empty name stands for the default animation when the entry names none.
    if (names.empty()) names.emplace_back();
    for (const std::string& n : names)
      if (const AnimationDef* a = animationOf(*t, n)) p.variants.push_back(drawVariant(*t, *a, x, y));
    if (p.variants.empty()) return std::nullopt;
    return p;
  }

  bool build(const Json& e, Screen& sc) {
    // Leaves a and b as they are if the key is missing or is not a pair, so the defaults set by
    // the caller stand.
    auto ints = [](const Json& j, const char* key, int& a, int& b) {
      if (!j.contains(key) || !j[key].is_array() || j[key].size() != 2) return false;
      a = j[key][0].get<int>();
      b = j[key][1].get<int>();
      return true;
    };
    if (e.contains("scene")) {
      const SceneDef* scene = e["scene"].is_number_integer() ? s_.scene(e["scene"].get<int>()) : nullptr;
      if (!scene) {
        errors_.push_back({"checks.json", "menuScreens", "names the scene " + e["scene"].dump() + ", which does not exist"});
        return false;
      }
      sc.file = scene->origin.file;
      sc.name = "scene " + std::to_string(scene->id) + " " + quoted(scene->name);
      sc.width = scene->width;
      sc.height = scene->height;
      sc.color = 0xFF000000u | static_cast<std::uint32_t>(scene->color);
      // Layer IDs to drawing order. An actor on a layer that is not listed gets order 0, the
      // front.
      std::map<int, int> orderOf;
      for (const auto& l : scene->layers) {
        orderOf[l.id] = l.order;
        if (l.image)
          for (const auto& b : s_.backgrounds)
            if (b.id == l.background) sc.backgrounds.push_back(&b);
      }
      for (const auto& inst : scene->actors)
        if (auto p = piece(inst.type, inst.x, inst.y, orderOf[inst.layer], Json(), "")) sc.pieces.push_back(std::move(*p));
      // The menu is drawn by a script and no actor stands for it, so it gets a piece of its own,
      // and only when its settings have it open at the start.
      for (const auto& a : scene->behaviors)
        if (a.values.contains("Start Open") && a.values["Start Open"] == true && a.values.contains("Menu Windows")) {
          Piece menu;
          menu.who = "the controls menu of behaviour " + std::to_string(a.id);
          addControlsMenu(s_, a.values, menu);
          sc.pieces.push_back(std::move(menu));
        }
    } else {
      sc.file = s_.root.empty() ? "checks.json" : (s_.root / "checks.json").string();
      sc.name = e.value("name", std::string("screen"));
      ints(e, "size", sc.width, sc.height);
      if (e.contains("color")) sc.color = colorValue(e["color"], sc.color);
    }
    if (e.contains("created") && e["created"].is_array())
      for (const Json& c : e["created"]) {
        int x = 0, y = 0;
        ints(c, "at", x, y);
        // Created actors get order 0. As they are appended after the scene's actors, they end up
        // on top of those with the same order.
        if (auto p = piece(c.value("type", -1), x, y, 0, c.contains("animations") ? c["animations"] : Json(), "created "))
          sc.pieces.push_back(std::move(*p));
      }
    if (e.contains("texts") && e["texts"].is_array())
      for (const Json& t : e["texts"]) {
        int x = 0, y = 0;
        ints(t, "at", x, y);
        const FontDef* font = fontWithId(s_, t.value("font", -1));
        if (!font) continue;
        Piece p;
        p.who = "the text " + quoted(t.value("text", std::string())) + " at " + place(x, y);
        Variant v;
        v.labels.push_back(measured(t.value("text", std::string()), x, y, *font));
        p.variants.push_back(std::move(v));
        sc.pieces.push_back(std::move(p));
      }
    if (e.contains("fingers") && e["fingers"].is_array())
      for (const Json& f : e["fingers"]) {
        int x = 0, y = 0;
        ints(f, "at", x, y);
        Json animations = Json::array();
        if (f.contains("animation")) animations.push_back(f["animation"]);
        // Fingers are kept apart from the pieces, so they neither appear in the composed picture
        // nor enter the general overlap rule; check() has its own rules for them.
        if (auto p = piece(f.value("type", 987), x, y, 0, animations, "finger ")) sc.fingers.emplace_back(std::move(*p), f);
      }
    return true;
  }

  // The screen as drawn without texts, with `piece` shown in its `variant`.
  Image compose(const Screen& sc, std::size_t which, std::size_t variant) const {
    // An index in which beyond the last piece matches none, so every piece is then shown in
    // variant 0; check() uses that for the base picture.
    Image canvas(sc.width, sc.height, sc.color);
    for (const BackgroundDef* b : sc.backgrounds) {
      const Image bg = drawBackground(*b);
      for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x) canvas.blend(x, y, bg.pixel(x, y));
    }
    std::vector<std::size_t> drawOrder(sc.pieces.size());
    for (std::size_t k = 0; k < drawOrder.size(); ++k) drawOrder[k] = k;
    // Higher orders are painted first and order 0 last, on top. The sort is stable, so pieces of
    // equal order keep their list order and the later one covers the earlier.
    std::stable_sort(drawOrder.begin(), drawOrder.end(), [&](std::size_t a, std::size_t b) { return sc.pieces[a].order > sc.pieces[b].order; });
    for (std::size_t k : drawOrder) {
      const Piece& p = sc.pieces[k];
      const Variant& v = p.variants[k == which ? variant : 0];
      for (std::size_t f = 0; f < v.fills.size(); ++f)
        canvas.fillRect(v.fills[f].x, v.fills[f].y, v.fills[f].w, v.fills[f].h, v.fillColors[f]);
      if (!v.strip) continue;
      for (int y = 0; y < v.frameHeight; ++y)
        for (int x = 0; x < v.frameWidth; ++x) canvas.blend(p.x + x, p.y + y, v.strip->pixel(x, y));
    }
    return canvas;
  }

  void contrast(const Screen& sc, const std::string& who, const Label& l, const Image& under) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    // The label's box is cut to the picture; a label wholly outside it leaves n at 0 and is not
    // judged.
    for (int y = std::max(0, l.r.y); y < std::min(under.height(), l.r.bottom()); ++y)
      for (int x = std::max(0, l.r.x); x < std::min(under.width(), l.r.right()); ++x) {
        const std::uint32_t p = under.pixel(x, y);
        r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF, ++n;
      }
    if (n == 0) return;
    // The text is compared with the average colour of its box. White text over an area half black
    // and half white is judged against grey 127, which gives about 4.00:1 and fails.
    const std::uint32_t mean = (static_cast<std::uint32_t>(r / n) << 16) | (static_cast<std::uint32_t>(g / n) << 8) | static_cast<std::uint32_t>(b / n);
    const double ratio = contrastRatio(l.color, mean);
    if (ratio < 4.5) {
      std::ostringstream m;
      m.precision(2);
      m << std::fixed << quoted(l.text) << " has " << ratio << ":1 against what is drawn under it (at least 4.5:1 wanted)";
      fail(sc, who, "contrast", m.str());
    }
  }

  void check(const Screen& sc) {
    // Buttons and free labels (those outside every button of their own piece), by piece.
    struct Thing {
      std::size_t piece;
      Rect r;
      std::string what;
    };
    std::vector<Thing> things;
    for (std::size_t k = 0; k < sc.pieces.size(); ++k) {
      const Variant& v = sc.pieces[k].variants[0];
      for (const Rect& b : v.boxes) things.push_back({k, b, "its button"});
      for (const Label& l : v.labels)
        if (std::none_of(v.boxes.begin(), v.boxes.end(), [&](const Rect& b) { return inside(l.r, b, 0); }))
          things.push_back({k, l.r, "its label " + quoted(l.text)});
    }
    // Each pair is looked at once and reported under the earlier piece. Things of the same piece
    // may overlap.
    for (std::size_t a = 0; a < things.size(); ++a)
      for (std::size_t b = a + 1; b < things.size(); ++b)
        if (things[a].piece != things[b].piece && meets(things[a].r, things[b].r))
          fail(sc, sc.pieces[things[a].piece].who, "overlap",
               things[a].what + " overlaps " + things[b].what + " of " + sc.pieces[things[b].piece].who);
    // No two buttons of a screen read alike: a player could not tell which does what.
    struct Button {
      std::size_t piece;
      std::string text, key;
    };
    std::vector<Button> buttons;
    for (std::size_t k = 0; k < sc.pieces.size(); ++k) {
      const Variant& v = sc.pieces[k].variants[0];
      if (!sc.pieces[k].button) continue;
      for (const Rect& b : v.boxes)
        for (const Label& l : v.labels)
          if (inside(l.r, b, 0)) {
            std::string key;
            // Spaces and case of plain letters are ignored, so "Play Again" and "PLAYAGAIN" count
            // as the same.
            for (char c : l.text)
              if (c != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!key.empty()) buttons.push_back({k, l.text, key});
            // The first label lying inside a box names the button; further ones in the same box
            // are not compared.
            break;
          }
    }
    // Two buttons of the same piece are compared too, unlike in the overlap rule.
    for (std::size_t a = 0; a < buttons.size(); ++a)
      for (std::size_t b = a + 1; b < buttons.size(); ++b)
        if (const Button &one = buttons[a], &other = buttons[b]; one.key == other.key)
          fail(sc, sc.pieces[one.piece].who, "label",
               "its button " + quoted(one.text) + " reads like the button " + quoted(other.text) + " of " +
                   (one.piece == other.piece ? std::string("the same actor") : sc.pieces[other.piece].who));
    // Nothing crosses a panel's border band.
    for (std::size_t k = 0; k < sc.pieces.size(); ++k)
      for (const Panel& panel : sc.pieces[k].variants[0].panels)
        for (const Thing& t : things)
          if (meets(t.r, panel.outer) && !inside(t.r, panel.inner(), 0))
            fail(sc, sc.pieces[t.piece].who, "border", t.what + " crosses the border of the panel of " + sc.pieces[k].who);
    // Labels fit inside their buttons at their own size.
    for (const Piece& p : sc.pieces)
      for (const Variant& v : p.variants)
        for (const Label& l : v.labels) {
          const std::string who = p.who + (v.animation.empty() ? "" : " (animation " + quoted(v.animation) + ")");
          if (l.size < l.wanted)
            fail(sc, who, "fit",
                 "the label " + quoted(l.text) + " is shrunk from " + std::to_string(l.wanted) + " to " + std::to_string(l.size) + " px to fit");
          // A label must keep one pixel clear on each side of some button. One that meets no
          // button at all is free text and is not judged here.
          if (!v.boxes.empty() && std::none_of(v.boxes.begin(), v.boxes.end(), [&](const Rect& b) { return inside(l.r, b, 1); }) &&
              std::any_of(v.boxes.begin(), v.boxes.end(), [&](const Rect& b) { return meets(l.r, b); }))
            fail(sc, who, "fit", "the label " + quoted(l.text) + " does not fit inside its button");
        }
    // Contrast of every text against the screen under it: the screen as it stands, or with the
    // text's piece shown in another of its looks.
    const Image base = compose(sc, sc.pieces.size(), 0);
    for (std::size_t k = 0; k < sc.pieces.size(); ++k)
      for (std::size_t v = 0; v < sc.pieces[k].variants.size(); ++v) {
        const Variant& var = sc.pieces[k].variants[v];
        if (var.labels.empty()) continue;
        // A second picture is composed only for a look other than the first that has labels; the
        // first look is already part of base.
        std::optional<Image> other;
        if (v != 0) other = compose(sc, k, v);
        for (const Label& l : var.labels)
          contrast(sc, sc.pieces[k].who + (var.animation.empty() ? "" : " (animation " + quoted(var.animation) + ")"), l,
                   other ? *other : base);
      }
    // Fingers: beside their row, centred on it, covering nothing, readable.
    for (const auto& [finger, entry] : sc.fingers) {
      const Variant& v = finger.variants[0];
      if (v.labels.empty()) {
        fail(sc, finger.who, "finger", "its picture shows no pointer");
        continue;
      }
      // The first text of the finger's frame is taken as the pointer, and its box, not the whole
      // frame, is what gets measured.
      const Label& mark = v.labels.front();
      contrast(sc, finger.who, mark, base);
      for (const Thing& t : things)
        if (meets(mark.r, t.r)) fail(sc, finger.who, "finger", "covers " + t.what + " of " + sc.pieces[t.piece].who);
      const Json row = entry.contains("row") ? entry["row"] : Json::object();
      const int type = row.value("type", -1);
      const std::size_t box = row.value("box", 0);
      const Piece* target = nullptr;
      // The row is found as the first piece of the given type, and box counts its buttons from 0.
      // An entry without a row asks for type -1; the texts and the controls menu carry that type
      // but have no buttons, so it ends in the message below.
      for (const Piece& p : sc.pieces)
        if (p.type == type) {
          target = &p;
          break;
        }
      if (!target || target->variants[0].boxes.size() <= box) {
        fail(sc, finger.who, "finger", "its row, a button of actor type " + std::to_string(type) + ", is not on the screen");
        continue;
      }
      const Rect& b = target->variants[0].boxes[box];
      // The finger must end 0 to 24 pixels left of the button: a mark ending at 96 before a button
      // at 100 has a gap of 4. A negative gap means that it reaches past the button's left edge.
      const int gap = b.x - mark.r.right();
      if (gap < 0 || gap > 24)
        fail(sc, finger.who, "finger",
             "stands " + std::string(gap < 0 ? "over" : "too far left of") + " its row, " + target->who + " (gap " + std::to_string(gap) + " px)");
      const double off = middleY(mark.r) - middleY(b);
      // Two pixels either way are allowed: a mark at y 50 with height 9 has its middle at 54.5, a
      // button at y 40 with height 32 at 56, and the 1.5 between them passes.
      if (std::abs(off) > 2) {
        std::ostringstream m;
        m << "stands " << std::abs(off) << " px " << (off < 0 ? "above" : "below") << " the middle of its row, " << target->who;
        fail(sc, finger.who, "finger", m.str());
      }
    }
  }

  // Held by reference, so the Source must outlive the checker.
  const Source& s_;
  std::vector<SourceError> errors_;
};

// The relative luminance of WCAG, from 0 for black to 1 for white: each channel is made linear and
// then weighted. The alpha byte is ignored.
double luminance(std::uint32_t c) {
  auto channel = [](std::uint32_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel(c & 0xFF);
}

}  // namespace

// The order of the two colours does not matter. The result runs from 1 for equal luminance to 21
// for black and white, (1 + 0.05) / (0 + 0.05).
double contrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<SourceError> checkMenuLayouts(const Source& source) { return LayoutChecker(source).run(); }

}  // namespace tools
