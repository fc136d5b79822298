/*
 * Turns the "look" JSON of actor types, tilesets, backgrounds and loose images into drawn
 * placeholder pictures. Four entry functions size an Image and pass it by reference to helpers,
 * which paint straight into it; later shapes are laid over earlier ones, so the order of the
 * drawing calls is part of the result. Animation frames and tiles lie side by side in one strip,
 * and the helpers receive the left edge of their own slot. Small readers fetch colours, texts and
 * numbers from the look with a fallback, so a missing key gives a default picture. No state is
 * kept between calls.
 */
#include "tools/art/Art.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A missing key, an unparseable colour or a look that is not an object gives the fallback. A
// parsed colour is passed through opaque, while the fallback is returned untouched and may
// therefore carry its own opacity.
std::uint32_t colorOf(const Json& look, const char* key, std::uint32_t fallback) {
  auto it = look.find(key);
  if (it == look.end()) return fallback;
  auto c = parseColor(*it);
  return c ? opaque(static_cast<std::uint32_t>(*c)) : fallback;
}

// A colour that may carry its own opacity: "#AARRGGBB"; "#RRGGBB" and numbers are opaque.
std::uint32_t colorWithAlphaOf(const Json& look, const char* key, std::uint32_t fallback) {
  auto it = look.find(key);
  // Nine characters with a leading '#' mean eight hex digits with the opacity first: "#80FF0000"
  // becomes 0x80FF0000. Other forms go on to colorOf.
  if (it != look.end() && it->is_string() && it->get<std::string>().size() == 9 && it->get<std::string>()[0] == '#')
    return static_cast<std::uint32_t>(std::stoul(it->get<std::string>().substr(1), nullptr, 16));
  return colorOf(look, key, fallback);
}

// A value of another type counts as missing, so a number under a text key gives the fallback.
std::string textOf(const Json& look, const char* key, const std::string& fallback = "") {
  auto it = look.find(key);
  return it != look.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Reads through double, so a fractional number is cut towards zero (14.9 gives 14); a number
// written as text gives the fallback.
int intOf(const Json& look, const char* key, int fallback) {
  auto it = look.find(key);
  return it != look.end() && it->is_number() ? static_cast<int>(it->get<double>()) : fallback;
}

// Merges the top level alone: a key in over replaces the whole value in base, nested objects and
// arrays included. Anything that is not an object counts as empty, so the result is an object in
// every case.
Json merged(const Json& base, const Json& over) {
  Json out = base.is_object() ? base : Json::object();
  if (over.is_object())
    for (auto it = over.begin(); it != over.end(); ++it) out[it.key()] = it.value();
  return out;
}

const std::uint32_t kInk = 0xFF101418;

// A character: head, body, legs that step apart on walk frames, an eye and nose on the side it
// faces, arms by pose.
void drawFigure(Image& im, int ox, int w, int h, const Json& look, int frame, int frames) {
  const std::uint32_t body = colorOf(look, "color", 0xFF3070E0), accent = colorOf(look, "accent", 0xFFF0C090);
  const bool right = textOf(look, "facing", "right") != "left";
  const std::string pose = textOf(look, "pose", "idle");
  const double sx = w / 64.0, sy = h / 64.0;
  // The figure is designed on a 64 by 64 grid and scaled to the frame. X also mirrors it when it
  // faces left, so the drawing below is written once, facing right. With ox 0 and w 32, x 44 lands
  // at 22 facing right and at 10 facing left.
  auto X = [&](double x) { return ox + (right ? x : 64 - x) * sx; };
  auto Y = [&](double y) { return y * sy; };
  if (pose == "collapse") {
    // Fallen on its back along the floor, head towards the facing side, eyes shut.
    const std::uint32_t pale = shade(body, 0.75);
    im.line(X(6), Y(58), X(20), Y(60), 5 * sx, kInk);
    im.line(X(6), Y(62), X(20), Y(62), 5 * sx, kInk);
    im.fillPolygon({{X(18), Y(52)}, {X(44), Y(52)}, {X(44), Y(64)}, {X(18), Y(64)}}, pale);
    im.line(X(26), Y(52), X(34), Y(44), 4 * sx, pale);
    im.fillCircle(X(52), Y(56), 8 * sx, shade(accent, 0.85));
    im.line(X(52), Y(53), X(57), Y(53), 1.5 * sx, kInk);
    // The fallen figure ignores the frame number, and returning here also skips the label.
    return;
  }
  // Y grows downwards: idle dips by 1 on odd frames, shock jumps up by 2.
  double bob = 0;
  if (pose == "idle") bob = frame % 2;
  if (pose == "shock") bob = (frame % 2) ? -2 : 0;
  double sink = 0;
  // The figure goes down by 28 units in equal steps over the clip, reaching the full depth on the
  // last frame. A clip of one frame stays at 0, which also avoids dividing by zero.
  if (pose == "sink" || pose == "burn-down") sink = frames > 1 ? 28.0 * frame / (frames - 1) : 0;
  const double top = 8 + bob + sink;
  std::uint32_t bodyC = body, headC = accent;
  if (pose == "hurt") bodyC = shade(body, 1.4);
  // Burning replaces both colours of the look, and the factor falls by 0.08 a frame, from 1.0 to
  // 0.6 at frame 5. Drowning and sinking below change the body and leave the head in its accent.
  if (pose == "burn" || pose == "burn-down") {
    bodyC = shade(0xFFE05020, 1.0 - 0.08 * frame);
    headC = shade(0xFFF08040, 1.0 - 0.08 * frame);
  }
  if (pose == "drown" || pose == "sink") bodyC = shade(0xFF3060C0, 1.0 - 0.08 * frame);
  // legs
  double stride = 0;
  // A cycle of four frames, 6, 2, -6, -2, added to one foot and taken from the other. The feet
  // stand at x 35 and 29 on frame 0 and at 23 and 41 on frame 2, so a clip loops evenly when its
  // length is a multiple of four.
  if (pose == "walk" || pose == "push") stride = (frame % 4 == 0) ? 6 : (frame % 4 == 1) ? 2 : (frame % 4 == 2) ? -6 : -2;
  const double hipY = top + 38;
  // At rest top is 8, the hip 46 and the foot 64, the frame's bottom edge. The cap keeps the feet
  // on that edge when the idle dip or a sink lowers the body; the upward jolt of shock lifts them
  // to 62.
  const double footY = std::min(64.0, hipY + 18);
  if (pose == "jump") {
    im.line(X(28), Y(hipY), X(24), Y(footY - 6), 5 * sx, kInk);
    im.line(X(36), Y(hipY), X(40), Y(footY - 8), 5 * sx, kInk);
  } else if (pose == "fall") {
    im.line(X(28), Y(hipY), X(22), Y(footY), 5 * sx, kInk);
    im.line(X(36), Y(hipY), X(42), Y(footY), 5 * sx, kInk);
  } else {
    // Standing, the feet are set apart to the edges of the figure's collision box (x 20 to
    // 44), so that the picture stands where the box does.
    const double splay = stride == 0 ? 8 : 0;
    im.line(X(29), Y(hipY), X(29 - splay + stride), Y(footY), 5 * sx, kInk);
    im.line(X(35), Y(hipY), X(35 + splay - stride), Y(footY), 5 * sx, kInk);
  }
  // body
  const double lean = pose == "push" ? 4 : 0;
  // Lean moves the top corners and leaves the hips in place, so a pushing body slants towards the
  // facing side. The head, eye and nose below add the same lean to stay on the shoulders.
  im.fillPolygon({{X(22 + lean), Y(top + 14)}, {X(42 + lean), Y(top + 14)}, {X(42), Y(hipY + 2)}, {X(22), Y(hipY + 2)}}, bodyC);
  // arms
  const double shoulderY = top + 18;
  if (pose == "jump" || pose == "victory") {
    // Victory lowers the raised hands by 4 on odd frames, which makes them wave; a jump holds them
    // still.
    const double lift = pose == "victory" && frame % 2 ? 4 : 0;
    im.line(X(24), Y(shoulderY), X(16), Y(top + 2 + lift), 4 * sx, bodyC);
    im.line(X(40), Y(shoulderY), X(48), Y(top + 2 + lift), 4 * sx, bodyC);
  } else if (pose == "throw") {
    // The hand travels from x 48 to 58 over the clip; a single frame shows the arm fully
    // stretched.
    const double reach = frames > 1 ? 10.0 * frame / (frames - 1) : 10;
    im.line(X(40), Y(shoulderY), X(48 + reach), Y(shoulderY - 4 + reach / 2), 4 * sx, bodyC);
    // The rectangle needs its left edge, and mirroring swaps which end that is. In a 64 wide frame
    // with reach 0 the ends are 48 and 54 facing right, but 16 and 10 facing left, so the smaller
    // one is taken. The extra 1 keeps the blade visible when 2 * sy cuts to 0.
    im.fillRect(static_cast<int>(std::min(X(48 + reach), X(54 + reach))), static_cast<int>(Y(shoulderY - 6 + reach / 2)),
                static_cast<int>(6 * sx), static_cast<int>(2 * sy) + 1, 0xFFD0D0D8);
  } else if (pose == "push") {
    im.line(X(40), Y(shoulderY), X(52), Y(shoulderY + 2), 4 * sx, bodyC);
  } else if (pose == "fall") {
    im.line(X(24), Y(shoulderY), X(12), Y(shoulderY - 6), 4 * sx, bodyC);
    im.line(X(40), Y(shoulderY), X(52), Y(shoulderY - 6), 4 * sx, bodyC);
  } else {
    im.line(X(40), Y(shoulderY), X(44), Y(hipY - 2), 4 * sx, bodyC);
  }
  // head, eye and nose towards the facing side
  im.fillCircle(X(32 + lean), Y(top + 7), 8 * sx, headC);
  if (pose != "back") {
    im.fillCircle(X(36 + lean), Y(top + 5), 1.8 * sx, kInk);
    im.fillPolygon({{X(39 + lean), Y(top + 6)}, {X(44 + lean), Y(top + 8)}, {X(39 + lean), Y(top + 10)}}, shade(headC, 0.8));
  }
  const std::string label = textOf(look, "label");
  // Mirrored, X(22) is the right side of the 20 unit wide chest, so its width is taken off to get
  // back to the left side. The label itself is not mirrored.
  if (!label.empty()) im.textCentred(label, static_cast<int>(X(22)) - (right ? 0 : static_cast<int>(20 * sx)), static_cast<int>(Y(top + 18)),
                                     static_cast<int>(20 * sx), static_cast<int>(14 * sy), 10, 0xFFFFFFFF);
}

// One heart for each 16 pixels of width, the first full ones bright and the rest dark. A full
// above total lights them all, and 0 or less lights none.
void drawHearts(Image& im, int ox, int h, const Json& look, int full, int total) {
  for (int k = 0; k < total; ++k) {
    const double cx = ox + 16 * k + 8, cy = h / 2.0;
    const std::uint32_t c = k < full ? 0xFFE02030 : 0xFF503038;
    im.fillCircle(cx - 3, cy - 2, 3.6, c);
    im.fillCircle(cx + 3, cy - 2, 3.6, c);
    im.fillPolygon({{cx - 6.8, cy - 1}, {cx + 6.8, cy - 1}, {cx, cy + 6.5}}, c);
  }
  (void)look;
}

// Draws one frame in layers: separate buttons, the shape of the kind, its label, loose texts, then
// the map and its rooms. Finger, figure and heart-bar return early and so take none of the layers
// after the shape. A kind with no branch draws no shape but still gets the later layers.
void drawFrame(Image& im, int ox, int w, int h, const Json& look, int frame, int frames) {
  const std::string kind = textOf(look, "kind", "box");
  const std::uint32_t color = colorOf(look, "color", 0xFF808080);
  const std::uint32_t accent = colorOf(look, "accent", shade(color, 0.55));
  const std::string label = textOf(look, "label");
  const int alpha = intOf(look, "alpha", 255);
  // One sine wave over the clip, so the last frame leads back to the first: four frames give 1.0,
  // 1.18, 1.0 and 0.82. A still picture keeps its plain colour.
  const double pulse = frames > 1 ? 1.0 + 0.18 * std::sin(2 * kPi * frame / frames) : 1.0;
  const std::uint32_t c = withAlpha(shade(color, pulse), alpha);
  // Separate labelled boxes in one picture ("buttons": [{"box": [x, y, w, h], "label"}]).
  if (look.contains("buttons") && look["buttons"].is_array())
    for (const Json& b : look["buttons"]) {
      // An entry without a box of four values is passed over and the others are still drawn. Each
      // button brings its own box and label; colours, label size and ink come from the shared
      // look.
      if (!b.contains("box") || !b["box"].is_array() || b["box"].size() != 4) continue;
      const int bx = ox + b["box"][0].get<int>(), by = b["box"][1].get<int>(), bw = b["box"][2].get<int>(), bh = b["box"][3].get<int>();
      im.fillRect(bx, by, bw, bh, c);
      im.frameRect(bx, by, bw, bh, std::max(1, std::min(bw, bh) / 12), withAlpha(accent, alpha));
      im.markBox(bx, by, bw, bh);
      im.textCentred(textOf(b, "label"), bx, by, bw, bh, intOf(look, "labelSize", 14), colorOf(look, "ink", 0xFFFFFFFF));
    }
  // A blank look goes on when it has rooms or texts; with just a map or buttons it ends here.
  if (kind == "blank" && !look.contains("rooms") && !look.contains("texts")) return;
  // A button may leave a margin on its left, where a menu's cursor stands beside it, and may
  // draw its box on a band of its frame ("box": [x, y, w, h] inside the frame).
  int oy = 0, fh = h;
  if (kind == "button") {
    // The upper bound leaves at least 8 pixels of button in a frame wider than that, and is held
    // at 0 or more because std::clamp needs its bounds in order. With w 120 and inset 20 the
    // button starts 20 further right and is 100 wide.
    const int inset = std::clamp(intOf(look, "inset", 0), 0, std::max(0, w - 8));
    ox += inset;
    w -= inset;
    const Json* box = look.contains("box") && look["box"].is_array() && look["box"].size() == 4 ? &look["box"] : nullptr;
    if (box != nullptr) {
      // The box is measured from the frame's own left edge, so the inset added above is taken off
      // again. When both are given, the box decides the place and the width.
      ox += (*box)[0].get<int>() - inset;
      w = (*box)[2].get<int>();
      oy = (*box)[1].get<int>();
      fh = (*box)[3].get<int>();
    }
  }
  if (kind == "finger") {
    // A pointing arrow, centred on the frame's height, in a light colour with a dark edge so
    // that it reads on any backdrop and beside any button.
    const double cy = h / 2.0, half = std::min(h / 2.0 - 2, 8.0);
    const double x0 = ox + w - 6 - 1.6 * half, x1 = ox + w - 6;
    if (Image::ink()) {
      im.fillPolygon({{x0 - 1.5, cy - half - 2}, {x1 + 2.5, cy}, {x0 - 1.5, cy + half + 2}}, kInk);
      im.fillPolygon({{x0, cy - half}, {x1, cy}, {x0, cy + half}}, color);
    }
    im.mark(">", static_cast<int>(x0), static_cast<int>(cy - half), static_cast<int>(x1 - x0) + 1, static_cast<int>(2 * half) + 1, color);
    return;
  }
  if (kind == "figure") {
    drawFigure(im, ox, w, h, look, frame, frames);
    return;
  }
  if (kind == "heart-bar") {
    // Without "full" each heart is lit: a frame 80 wide shows five bright ones.
    drawHearts(im, ox, h, look, intOf(look, "full", w / 16), w / 16);
    return;
  }
  if (kind == "fill") im.fillRect(ox, 0, w, h, c);
  if (kind == "box" || kind == "icon" || kind == "button" || kind == "panel" || kind == "block") {
    if (kind == "button") {
      // From here on h is the height of the button's band and fh that of the frame, so the border,
      // the outline and the label further down follow the band. Without a box both are equal and
      // the swap changes nothing.
      std::swap(h, fh);
      im.fillRect(ox, oy, w, h, c);
    } else {
      im.fillRect(ox, 0, w, h, c);
    }
    const int border = std::max(1, intOf(look, "border", std::min(w, h) / 12));
    im.frameRect(ox, oy, w, h, border, withAlpha(accent, alpha));
    im.markBox(ox, oy, w, h, kind == "panel" ? border : 0);
    if (kind == "block") {
      im.line(ox + border, border, ox + w - border, h - border, std::max(1.0, w / 16.0), withAlpha(accent, alpha));
      im.line(ox + w - border, border, ox + border, h - border, std::max(1.0, w / 16.0), withAlpha(accent, alpha));
    }
    // Frame 0 of an animated button is plain; later frames add a thin white line just inside the
    // border.
    if (kind == "button" && frames > 1 && frame > 0) im.frameRect(ox + border, oy + border, w - 2 * border, h - 2 * border, 1, 0xFFFFFFFF);
    // A knife drawn across the box, or across the square "markBox" [x, y, size] inside it, its
    // point to the top right: a blade and a guard in the look's ink (white unless given), and a
    // brown grip.
    if (textOf(look, "mark") == "knife") {
      double mx = ox, my = 0, mw = w, mh = h;
      if (look.contains("markBox") && look["markBox"].is_array() && look["markBox"].size() == 3) {
        mx = ox + look["markBox"][0].get<double>();
        my = look["markBox"][1].get<double>();
        mw = mh = look["markBox"][2].get<double>();
      }
      const double t = std::max(1.5, mw / 7.0);
      const std::uint32_t blade = withAlpha(colorOf(look, "ink", 0xFFFFFFFF), alpha);
      // Coordinates are fractions of the square. The blade and the grip lie on the same rising
      // diagonal, and the guard crosses it at a right angle where they meet.
      im.line(mx + mw * 0.44, my + mh * 0.56, mx + mw * 0.80, my + mh * 0.20, t, blade);
      im.line(mx + mw * 0.30, my + mh * 0.48, mx + mw * 0.52, my + mh * 0.70, std::max(1.0, mw / 12.0), blade);
      im.line(mx + mw * 0.22, my + mh * 0.78, mx + mw * 0.40, my + mh * 0.60, t, withAlpha(0xFFA07040, alpha));
    }
  } else if (kind == "circle") {
    im.fillCircle(ox + w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 0.5, c);
    im.fillCircle(ox + w / 2.0 - w / 6.0, h / 2.0 - h / 6.0, std::min(w, h) / 8.0, withAlpha(shade(c, 1.5), alpha));
  } else if (kind == "diamond") {
    im.fillPolygon({{ox + w / 2.0, 0}, {ox + w * 1.0, h / 2.0}, {ox + w / 2.0, h * 1.0}, {ox * 1.0, h / 2.0}}, c);
  } else if (kind == "spikes") {
    // One spike for every 8 pixels, at least one, stretched to fill the width: w 20 gives two
    // spikes of 10 pixels each.
    const int n = std::max(1, w / 8);
    for (int k = 0; k < n; ++k)
      im.fillPolygon({{ox + k * w / static_cast<double>(n), h * 1.0}, {ox + (k + 0.5) * w / n, 0}, {ox + (k + 1.0) * w / n, h * 1.0}}, c);
  } else if (kind == "door") {
    im.fillRect(ox, 0, w, h, withAlpha(accent, alpha));
    // With several frames the frame number decides how far the door stands open; a still picture
    // takes it from "state". The chest below follows the same rule.
    const double open = frames > 1 ? static_cast<double>(frame) / (frames - 1) : textOf(look, "state") == "open" ? 1 : 0;
    im.fillRect(ox + 6, 6, w - 12, h - 6, 0xFF181010);
    // The leaf's left edge moves right while its right edge stays put. With w 32 the opening is 20
    // wide, and a half open door starts 8 further right and is 12 wide. Fully open, about a fifth
    // remains in view.
    im.fillRect(ox + 6 + static_cast<int>((w - 12) * open * 0.8), 6, static_cast<int>((w - 12) * (1 - open * 0.8)), h - 6, c);
    im.fillCircle(ox + w - 14, h * 0.55, 3, 0xFFE0C040);
    if (textOf(look, "state") == "locked") {
      im.fillCircle(ox + w / 2.0, h * 0.45, 5, 0xFF202020);
      im.fillRect(ox + w / 2 - 2, static_cast<int>(h * 0.45), 4, 10, 0xFF202020);
    }
  } else if (kind == "chest") {
    const double open = frames > 1 ? static_cast<double>(frame) / (frames - 1) : (textOf(look, "state") == "open" ? 1 : 0);
    im.fillRect(ox + 4, h / 2, w - 8, h / 2 - 2, c);
    im.frameRect(ox + 4, h / 2, w - 8, h / 2 - 2, 2, withAlpha(accent, alpha));
    // The picture changes at half open: in a clip of five frames, 0 and 1 show the lid in front
    // with its clasp, and from frame 2 it stands swung back.
    if (open < 0.5) {
      const int lidY = h / 2 - 14 + static_cast<int>(open * 4);
      im.fillRect(ox + 4, lidY, w - 8, 14, shade(c, 1.15));
      im.frameRect(ox + 4, lidY, w - 8, 14, 2, withAlpha(accent, alpha));
      im.fillRect(ox + w / 2 - 3, h / 2 - 2, 6, 8, 0xFFE0C040);
    } else {
      // The lid swung back on its hinge: its dark inside stands up from the back edge of the box.
      const double rise = 6 + 12 * open;
      im.fillPolygon({{ox + 4.0, h / 2.0}, {ox + w - 4.0, h / 2.0}, {ox + w - 8.0, h / 2.0 - rise}, {ox + 8.0, h / 2.0 - rise}},
                     withAlpha(accent, alpha));
      im.frameRect(ox + 4, h / 2 - 2, w - 8, 3, 1, shade(c, 1.15));
    }
  } else if (kind == "statue") {
    // Everything is placed upwards from the frame's bottom: a plinth of 24 pixels, a body of 40,
    // then the head and the staff. The glow at the staff's tip reaches 136 pixels above the
    // bottom, and the body needs a frame wider than 32.
    const int base = h - 64;
    im.fillRect(ox + 8, base + 40, w - 16, 24, c);
    im.fillRect(ox + 16, base, w - 32, 40, shade(c, 1.1));
    im.fillCircle(ox + w / 2.0, base - 8, 10, shade(c, 1.2));
    im.fillRect(ox + w / 2 - 2, base - 60, 4, 48, withAlpha(accent, alpha));
    // An animated statue blinks on odd frames; the state "glow" lights it on all of them.
    if (textOf(look, "state") == "glow" || (frames > 1 && frame % 2)) im.fillCircle(ox + w / 2.0, base - 64, 8, 0xFFFFE060);
  } else if (kind == "platform") {
    im.fillRect(ox, 0, w, h, c);
    im.fillRect(ox, 0, w, std::max(2, h / 4), shade(c, 1.3));
    for (int x = 8; x < w; x += 16) im.fillRect(ox + x, h / 2, 2, h / 2, withAlpha(accent, alpha));
    if (textOf(look, "state") == "pass") im.frameRect(ox, 0, w, h, 1, 0xFFFFFFFF);
  } else if (kind == "liquid") {
    im.fillRect(ox, 0, w, h, c);
    // The phase makes one full turn over the clip, so the waves loop. A wave is 16 pixels long, so
    // pictures whose width is a multiple of 16 join without a step.
    const double phase = 2 * kPi * frame / std::max(frames, 1);
    for (int x = 0; x < w; ++x) {
      const int crest = static_cast<int>(3 + 2 * std::sin(phase + x * 2 * kPi / 16));
      im.fillRect(ox + x, crest, 1, 2, withAlpha(shade(color, 1.5), alpha));
    }
  }
  if (!label.empty()) {
    // The default size is an eighth of the height but at least 14, held to fit the box and not
    // below 6: a height of 32 gives 14, 160 gives 20 and 10 gives 8.
    const int size = intOf(look, "labelSize", std::max(6, std::min(h - 2, std::max(14, h / 8))));
    // A panel taller than 100 has its label centred in the top third, as a title. The fallback ink
    // follows the look's alpha, while an ink given in the look is opaque.
    im.textCentred(label, ox, oy, w, kind == "panel" && h > 100 ? h / 3 : h, size, colorOf(look, "ink", withAlpha(0xFFFFFFFF, alpha)));
  }
  // Loose texts of a picture: {"text", "x", "y", "size", "align": "left" | "right"}.
  if (look.contains("texts") && look["texts"].is_array())
    for (const Json& t : look["texts"]) {
      const std::string s = textOf(t, "text");
      const int size = intOf(t, "size", 12), x = intOf(t, "x", 0), y = intOf(t, "y", 0);
      // For right alignment x is where the text ends: x 200 with a width of 60 starts at 140. The
      // width must be measured with the same size and the same last argument as the text call.
      const int tw = Image::textWidth(s, size, false);
      im.text(s, ox + (textOf(t, "align", "left") == "right" ? x - tw : x), y, size, colorOf(t, "color", 0xFFF0F0E0), false);
    }
  // A map: its frame ("map": [x, y, w, h]), and each room as an outlined box ("rooms").
  const std::uint32_t edge = colorOf(look, "mapEdge", 0xFFA0D0A0);
  if (look.contains("map") && look["map"].is_array() && look["map"].size() == 4) {
    const Json& m = look["map"];
    im.fillRect(ox + m[0].get<int>(), m[1].get<int>(), m[2].get<int>(), m[3].get<int>(), colorWithAlphaOf(look, "mapColor", 0xC0203028));
    im.frameRect(ox + m[0].get<int>(), m[1].get<int>(), m[2].get<int>(), m[3].get<int>(), 1, edge);
  }
  // Room boxes are measured from the frame, not from the map's corner, so moving the map means
  // moving its rooms too. They come after the map's fill, which would otherwise cover them.
  if (look.contains("rooms") && look["rooms"].is_array())
    for (const Json& r : look["rooms"])
      if (r.is_array() && r.size() == 4) {
        im.fillRect(ox + r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>(), colorWithAlphaOf(look, "roomColor", 0xFF2A4A38));
        im.frameRect(ox + r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>(), 1, edge);
      }
}

void drawPattern(Image& im, int x, int y, int w, int h, const Json& look, int seed) {
  const std::uint32_t c = colorOf(look, "color", 0xFF806040);
  const std::string pattern = textOf(look, "pattern", "plain");
  im.fillRect(x, y, w, h, c);
  // A small xorshift generator local to the call: the same seed gives the same sequence of
  // numbers, so a tile does not change from one run to the next.
  unsigned r = 2166136261u ^ static_cast<unsigned>(seed);
  auto rnd = [&]() {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    return r;
  };
  if (pattern == "dots" || pattern == "grass") {
    // About one speckle for every 24 pixels, 42 on a 32 by 32 tile, each lighter or darker than
    // the ground.
    for (int k = 0; k < w * h / 24; ++k)
      im.set(x + static_cast<int>(rnd() % static_cast<unsigned>(w)), y + static_cast<int>(rnd() % static_cast<unsigned>(h)),
             shade(c, (rnd() % 2) ? 0.8 : 1.2));
  }
  // Grass has already received the speckles above; the turf over the top quarter covers those
  // beneath it. Blades 2 to 4 pixels long hang from its lower edge, one every 3 pixels.
  if (pattern == "grass") {
    im.fillRect(x, y, w, h / 4, colorOf(look, "accent", 0xFF40A040));
    for (int i = 0; i < w; i += 3) im.fillRect(x + i, y + h / 4, 1, 2 + static_cast<int>(rnd() % 3), colorOf(look, "accent", 0xFF40A040));
  }
  if (pattern == "bricks") {
    const std::uint32_t m = shade(c, 0.7);
    for (int row = 0; row < 4; ++row) {
      im.fillRect(x, y + row * h / 4, w, 1, m);
      // Odd rows shift their joints by a quarter of the width: at w 32 they stand at 0 and 16,
      // then at 8 and 24.
      const int off = (row % 2) * w / 4;
      for (int i = off; i < w; i += w / 2) im.fillRect(x + i, y + row * h / 4, 1, h / 4, m);
    }
  }
  if (pattern == "stripes")
    for (int i = 0; i < w + h; i += 8) im.line(x + i, y, x + i - h, y + h, 2, shade(c, 0.85));
  if (pattern == "glow") {
    im.fillCircle(x + w / 2.0, y + h / 2.0, w / 3.0, shade(c, 1.5));
    im.fillCircle(x + w / 2.0, y + h / 2.0, w / 6.0, 0xFFFFFFE0);
  }
  if (pattern == "ledge") {
    im.fillRect(x, y, w, h / 3, shade(c, 1.25));
    im.fillRect(x, y + h / 3, w, 1, shade(c, 0.6));
  }
  // The outline comes last so that no pattern covers it.
  im.frameRect(x, y, w, h, 1, shade(c, 0.75));
}

}  // namespace

// The animation's look is laid over its type's, so an animation states just what differs. The
// strip starts fully transparent, and what a frame leaves undrawn stays so.
Image drawAnimation(const ActorTypeDef& type, const AnimationDef& a) {
  Image im(type.frameWidth * a.frames, type.frameHeight, 0);
  const Json look = merged(type.look, a.look);
  for (int f = 0; f < a.frames; ++f) drawFrame(im, f * type.frameWidth, type.frameWidth, type.frameHeight, look, f, a.frames);
  return im;
}

Image drawTileset(const TilesetDef& t) {
  // Frames side by side with no gap: the engine cuts them at multiples of the tile size and
  // makes its own bordered copy.
  const int n = static_cast<int>(t.tiles.size());
  Image im(n * t.tileWidth, t.tileHeight, 0);
  for (int k = 0; k < n; ++k) {
    const TileDef& tile = t.tiles[static_cast<size_t>(k)];
    // A tile's place in the strip is its index in the list, not its ID; the ID goes into the seed
    // alone. Tile 3 of tileset 50 has the seed 23807, so speckled tiles of one set differ from
    // each other.
    drawPattern(im, k * t.tileWidth, 0, t.tileWidth, t.tileHeight, tile.look, tile.id * 7919 + t.id);
  }
  return im;
}

Image drawBackground(const BackgroundDef& b) {
  // Without "color2" the lower colour is a darker shade of the upper one, so a single colour still
  // gives a gradient.
  const std::uint32_t top = colorOf(b.look, "color", 0xFF204631), bottom = colorOf(b.look, "color2", shade(top, 0.6));
  Image im(b.width, b.height, top);
  for (int y = 0; y < b.height; ++y) {
    const double t = b.height > 1 ? static_cast<double>(y) / (b.height - 1) : 0;
    // Blends one colour channel and puts it back in its place: 0x20 above and 0x10 below give 0x18
    // halfway down. The opacity is set apart from this, so each row is opaque.
    auto mix = [&](int shift) {
      return static_cast<std::uint32_t>(((top >> shift) & 0xFF) * (1 - t) + ((bottom >> shift) & 0xFF) * t) << shift;
    };
    im.fillRect(0, y, b.width, 1, 0xFF000000u | mix(16) | mix(8) | mix(0));
  }
  for (int k = 0; k < 24; ++k) {
    // Fixed steps wrapped at the edges scatter the faint spots without a seed: spot 5 on a width
    // of 480 falls at 498 - 480 = 18. Backgrounds of equal size therefore share the same spots.
    const double x = std::fmod(k * 97.0 + 13, b.width), y = std::fmod(k * 53.0 + 29, b.height);
    im.fillCircle(x, y, 2 + k % 4, withAlpha(0xFFFFFFFF, 40));
  }
  const std::string title = textOf(b.look, "title");
  if (!title.empty()) im.textCentred(title, 0, b.height / 8, b.width, 40, 32, 0xFFFFFFFF);
  if (b.look.contains("lines")) {
    // The default start lies 16 pixels below the title's box, which is 40 high.
    int y = intOf(b.look, "linesY", b.height / 8 + 56);
    const int size = intOf(b.look, "lineSize", 14);
    for (const Json& l : b.look["lines"]) {
      if (l.is_string()) im.textCentred(l.get<std::string>(), 0, y, b.width, size + 4, size, 0xFFF0F0E0, false);
      // Moves on for entries that are not text as well, so such an entry leaves an empty line.
      y += size + 6;
    }
  }
  return im;
}

Image drawLooseImage(const ImageDef& d) {
  const std::string kind = textOf(d.look, "kind", "box");
  const std::uint32_t c = colorOf(d.look, "color", 0xFF305840);
  Image im(d.width, d.height, 0);
  if (kind == "window") {
    const int border = intOf(d.look, "border", 16);
    im.fillRect(0, 0, d.width, d.height, withAlpha(shade(c, 0.6), 230));
    im.frameRect(0, 0, d.width, d.height, border / 4, c);
    // A thin bright line just inside the thick frame: border 16 gives a frame of 4 pixels and a
    // line inset by 4 on each side, hence 8 off the width and height.
    im.frameRect(border / 4, border / 4, d.width - border / 2, d.height - border / 2, 1, shade(c, 1.6));
  } else if (kind == "ring") {
    const double r = std::min(d.width, d.height) / 2.0;
    im.fillCircle(d.width / 2.0, d.height / 2.0, r - 0.5, withAlpha(c, 160));
    im.fillCircle(d.width / 2.0, d.height / 2.0, r * 0.8, 0);
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        const double dx = x + 0.5 - d.width / 2.0, dy = y + 0.5 - d.height / 2.0;
        // Clears the hole pixel by pixel, measured from pixel centres. 0.64 is 0.8 squared, which
        // compares with the squared distance and saves a root; an image of 100 by 100 keeps a band
        // from radius 40 to 49.5.
        if (dx * dx + dy * dy < r * r * 0.64) im.set(x, y, 0);
      }
  } else if (kind == "knob") {
    im.fillCircle(d.width / 2.0, d.height / 2.0, std::min(d.width, d.height) / 2.0 - 0.5, withAlpha(c, 200));
  } else {
    // Any other kind, the default "box" included, is a plain filled rectangle.
    im.fillRect(0, 0, d.width, d.height, c);
  }
  return im;
}

}  // namespace tools
