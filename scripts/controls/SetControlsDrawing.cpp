// The controls menu's drawing: on every drawn frame the whole menu is painted anew into the
// "Menu Image" and shown on the HUD as a new image instance at the menu's opacity, unless
// nothing that the painting reads has changed since the last one. A painting goes over the
// menu picture only where it differs from the last one.
#include <cmath>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/behavior/ScriptShared.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/controls/FontbyName.h"
#include "scripts/controls/MenuText.h"
#include "scripts/controls/SetControls.h"

namespace scripts::controls {

using platform::Value;

namespace set_controls_drawing {

// The actor when it is set and alive.
kettrin::models::Actor* live(const platform::Ref<kettrin::models::Actor>& ref) {
  kettrin::models::Actor* a = ref.get();
  return a != nullptr && a->isAlive() ? a : nullptr;
}

// The text of floor(x + 0.5).
std::string roundedText(double x) { return std::to_string(text::whole(std::floor(x + 0.5))); }

// Element i of a list value as text; "null" past its end or for a value that is no list.
std::string elementText(const Value& v, double index) {
  // The sign is tested before the cast to std::size_t, which would turn -1 into a huge index.
  const int32_t i = text::whole(index);
  return v.isList() && i >= 0 ? text::item(v.list(), static_cast<std::size_t>(i)) : std::string("null");
}

// Appends values to a key without allocating once the key has grown: numbers by their bits,
// texts with their length first.
struct KeyWriter {
  std::string& key;
  void bits(const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); }
  // The bytes are compared, not the values: 0.0 and -0.0 count as different, which costs no more
  // than a needless painting.
  void number(double v) { bits(&v, sizeof v); }
  void pointer(const void* p) { bits(&p, sizeof p); }
  void text(std::string_view t) {
    // Without the length in front, the neighbouring texts "ab" and "c" would give the same bytes
    // as "a" and "bc", and a change from one pair to the other would go unnoticed.
    const std::size_t n = t.size();
    bits(&n, sizeof n);
    key.append(t);
  }
  void picture(const std::shared_ptr<platform::BitmapData>& image) {
    // The address alone misses a picture redrawn in place, so its version goes in too.
    pointer(image.get());
    number(image ? static_cast<double>(image->version()) : 0);
  }
  void actor(kettrin::models::Actor* a) {
    // Animation name, current image and screen position are what the painting takes from an actor,
    // so an animation step or a move gives another key. A null actor adds nothing after its
    // address.
    pointer(a);
    if (a == nullptr) return;
    number(a->isAlive() ? 1 : 0);
    text(a->currAnimationName);
    picture(a->getCurrentImage());
    number(a->getScreenX());
    number(a->getScreenY());
  }
  // False for a value that is no text, number, flag or actor.
  bool value(const Value& v) {
    if (v.isText()) {
      text(v.text());
    } else if (v.isNull()) {
      // The leading control character keeps a null apart from the plain text "null" and from an
      // empty text.
      text("\x01null");
    } else if (v.isNumber() || v.isBool()) {
      number(platform::asNumber(v));
      // The tag keeps apart values of equal number but different type: the whole number 1, the
      // fraction type's 1.0 and true are all written as 1, followed by 1, 0 and 2.
      number(v.isBool() ? 2 : v.isInt() ? 1 : 0);
    } else if (v.kind() == Value::Kind::Object) {
      actor(v.as<kettrin::models::Actor>());
    } else {
      return false;
    }
    return true;
  }
  bool list(const platform::ListPtr& l) {
    // The elements follow the address because lists are also changed in place. A list inside the
    // list makes value() false, and with it the whole key, so such a frame is painted every time.
    pointer(l.get());
    if (!l) return true;
    number(static_cast<double>(l->size()));
    for (const Value& v : *l)
      if (!value(v)) return false;
    return true;
  }
};

}  // namespace set_controls_drawing

// A false return leaves the key half written. onDraw then stores paintedValid_ as false, so the
// partial key is not matched by a later frame.
bool SetControls::drawingInputs(std::string& key) {
  using set_controls_drawing::live;
  key.clear();
  set_controls_drawing::KeyWriter k{key};
  // What the painting reads. Left out is what it makes or writes before it reads it: the menu
  // picture's pixels (it paints them, where they differ from its own), the scroll bar picture and the image instance
  // (made anew), the fill of the scroll bar's track, "Current Font" and "Text to Draw" (read
  // before written only by the items of other behaviours' values and game attributes, which
  // are never kept). "Actor Information X" is read before written only by a text placed with
  // an alignment that keeps it; it is in the key when the last painting placed one, so that a
  // frame after a painting that moved it is painted once more from it.
  k.number(kettrin::Engine::SCALE);
  // The address is enough here: onDraw compares the picture's version with paintedVersion_ itself.
  k.pointer(_MenuImage.get());
  k.pointer(_ScrollbarBackgroundImage.get());
  if (_ScrollbarBackgroundImage) {
    k.number(_ScrollbarBackgroundImage->width());
    k.number(_ScrollbarBackgroundImage->height());
  }
  for (const platform::ListPtr* l : {&_MenuWindows, &_MenuOptions, &_ControlsList, &_DisplayPositions,
                                     &_GamepadValues, &_OptionInformation, &_MenuActorsIndexes, &_MenuActorsList})
    if (!k.list(*l)) return false;
  // Items that show other behaviours' values or game attributes are read anew every frame.
  if (_OptionInformation)
    for (const Value& entry : *_OptionInformation)
      if (entry.isText() && (entry.text().find("Attribute") != std::string::npos ||
                             entry.text().find("GlobalValue") != std::string::npos))
        return false;
  // The first key of every control the rows name.
  for (std::size_t i = 0; i < text::count(_ControlsList); ++i) {
    // Read in the same way as in drawRows, 0 for no key included, so a rebinding changes the key
    // exactly when it changes the code drawn for a row.
    const std::vector<int32_t>* keys = kettrin::Input::getKeys(controlOf(i));
    k.number(keys != nullptr && !keys->empty() ? keys->front() : 0);
  }
  for (const std::string* t : {&_ScrollbarDimensions, &_ScrollbarXandYPositions, &_MenuMode, &_HighlightFontUse,
                               &_DescriptionXandYPositions, &_CursorAnimations, &_MenuCursorOffsets})
    k.text(*t);
  // Written as the last painting left it. The first painting that keeps the X began with 0 here,
  // the next frame writes 1 and the X, so that frame is painted again before any can be kept.
  k.number(placedAtKeptX_ ? 1 : 0);
  if (placedAtKeptX_) k.number(_ActorInformationX);
  // The three log flags are among these numbers because a painting can set them. The frame after
  // the one that logged has another key and is painted once more; from then on the keys can match.
  for (double v : {_CurrentOption, _CurrentControl, _InitialDisplay, _InitialDisplayIncrement, _ControlstoSet,
                   _SpacebetweenLines, static_cast<double>(_ScrollbarBackgroundColor),
                   static_cast<double>(_ScrollbarColor), _Blink ? 1.0 : 0.0, _UseScrollbar ? 1.0 : 0.0,
                   rowPastEndLogged_ ? 1.0 : 0.0, fontMissLogged_ ? 1.0 : 0.0, imageRefusalLogged_ ? 1.0 : 0.0})
    k.number(v);
  for (const void* p : {static_cast<const void*>(_MenuFont), static_cast<const void*>(_HighlightFont)}) k.pointer(p);
  // An actor that dies becomes null in live(), which changes the key, so its picture leaves the
  // menu at the next frame.
  k.actor(live(_MenuWindowActor));
  k.actor(live(_OptionCursorActor));
  k.actor(live(_MenuCursorActor));
  return true;
}

SetControls::Font* SetControls::findFont(const std::string& name) { return FontbyName::_customBlock_FontbyName(name); }

// Gives the width in the menu's own units, the ones drawText scales up again: at a scale of 2, a
// text that the font measures as 80 is 40 wide here. It measures with "Current Font", so the font
// has to be chosen first. Without a font the width is 0 and a right-aligned text starts at its
// anchor.
double SetControls::textWidth(const std::string& s) const {
  if (_CurrentFont == nullptr || !_CurrentFont->font) return 0;
  const double scale = kettrin::Engine::SCALE > 0 ? kettrin::Engine::SCALE : 1;
  return _CurrentFont->font->getTextWidth(s, _CurrentFont->letterSpacing) / scale;
}

void SetControls::drawText(const std::string& s, double x, double y) {
  if (_CurrentFont == nullptr) {
    if (!fontMissLogged_) {
      KLOG_ERROR("Set Controls: a text of the menu names no font; it is left out: " + s);
      fontMissLogged_ = true;
    }
    return;
  }
  if (!_MenuImage || !_CurrentFont->font) return;
  // Nothing is painted yet. The font's glyphs, spacing and scale are copied into the operation so
  // that same() can later compare what was really drawn, even if the Font has changed since.
  PaintOp& op = paintOps_.emplace_back();
  op.kind = PaintOp::TEXT;
  op.font = _CurrentFont;
  op.glyphs = _CurrentFont->font;
  op.spacing = _CurrentFont->letterSpacing;
  op.scale = _CurrentFont->fontScale;
  op.text = s;
  // The position is made whole in menu units first and scaled to picture pixels afterwards.
  op.x = kettrin::behavior::shared::scaledImageArg(text::whole(x));
  op.y = kettrin::behavior::shared::scaledImageArg(text::whole(y));
  // A pixel of margin: the glyphs' edges are rounded as the drawing rounds them.
  platform::Rectangle b = op.glyphs->textBounds(s, op.x, op.y, op.spacing, op.scale);
  // A box at 10,20 of 30 by 8 becomes one at 9,19 of 32 by 10. An empty box stays empty, since
  // growing it would mark pixels that the text does not touch.
  if (!b.isEmpty()) b = platform::Rectangle(b.x - 1, b.y - 1, b.width + 2, b.height + 2);
  // A text wholly outside the picture ends with empty bounds, which addDirty ignores.
  op.bounds = b.intersection(_MenuImage->rect());
}

void SetControls::drawImage(const Picture& image, double x, double y) {
  // A null picture is an expected case: windowPicture returns one when it could make none, and the
  // element is then left out.
  if (!image || !_MenuImage) return;
  PaintOp& op = paintOps_.emplace_back();
  op.kind = PaintOp::IMAGE;
  op.image = image;
  op.version = image->version();
  op.x = kettrin::behavior::shared::scaledImageArg(text::whole(x));
  op.y = kettrin::behavior::shared::scaledImageArg(text::whole(y));
  // Only the position is scaled; the size is that of the picture's own pixels.
  op.bounds = platform::Rectangle(op.x, op.y, image->width(), image->height()).intersection(_MenuImage->rect());
}

void SetControls::drawSolid(const Picture& image, double x, double y, int32_t color) {
  // drawImage may take nothing down. Without this check the lines below would recolour the
  // operation before it, or reach into an empty list.
  const std::size_t before = paintOps_.size();
  drawImage(image, x, y);
  if (paintOps_.size() == before) return;
  // The scroll bar's picture is new at every painting and its track is filled again each time, so
  // comparing address and version as for an IMAGE would make them differ every time. As SOLID they
  // are compared by colour and size.
  paintOps_.back().kind = PaintOp::SOLID;
  paintOps_.back().color = color;
}

bool SetControls::PaintOp::same(const PaintOp& o) const {
  // The clipped bounds are compared as well, because they are the area that compose() leaves alone
  // when two operations are the same.
  if (kind != o.kind || x != o.x || y != o.y || !bounds.equals(o.bounds)) return false;
  switch (kind) {
    case IMAGE:
      return image == o.image && version == o.version;
    case SOLID:
      return color == o.color && image->width() == o.image->width() && image->height() == o.image->height();
    case TEXT:
      return font == o.font && glyphs == o.glyphs && spacing == o.spacing && scale == o.scale && text == o.text;
  }
  return false;
}

void SetControls::paintOp(const PaintOp& op, const platform::Rectangle& clip) {
  if (op.kind == PaintOp::TEXT) {
    op.glyphs->renderToImg(*_MenuImage, op.text, 0, 1, op.x, op.y, op.spacing, op.scale, false, &clip);
    return;
  }
  // The part of the picture that lands in the clip, blended over what is there.
  const platform::Rectangle part =
      platform::Rectangle(op.x, op.y, op.image->width(), op.image->height()).intersection(clip);
  if (part.isEmpty()) return;
  // The clipped part moved into the source picture's own coordinates. A 50 by 50 picture at 10,10
  // with a clip at 40,20 of 100 by 10 gives the part 40,20 of 20 by 10, read from 30,10 of the
  // source.
  const platform::Rectangle from(part.x - op.x, part.y - op.y, part.width, part.height);
  _MenuImage->copyPixels(*op.image, from, platform::Point(part.x, part.y), nullptr, platform::Point(), true);
}

void SetControls::addDirty(platform::Rectangle r) {
  if (r.isEmpty()) return;
  // Overlapping parts are joined, so that no pixel is painted twice.
  for (std::size_t i = 0; i < dirty_.size();) {
    if (dirty_[i].intersects(r)) {
      r = r.unite(dirty_[i]);
      dirty_[i] = dirty_.back();
      dirty_.pop_back();
      // The grown rectangle may now meet parts already passed, so the search starts over. With
      // parts 0,0 10x10 and 20,0 10x30, a new 5,20 20x5 misses the first and joins the second into
      // 5,0 25x30, which does meet the first; the result is 0,0 30x30.
      i = 0;
    } else {
      ++i;
    }
  }
  dirty_.push_back(r);
}

void SetControls::compose() {
  if (!_MenuImage) {
    // Without a picture the record of the last painting is dropped, so that the next picture is
    // painted as a whole.
    paintedOps_.clear();
    composedOnto_.reset();
    return;
  }
  const platform::Rectangle whole = _MenuImage->rect();
  dirty_.clear();
  // Beyond a million pairs of operations to compare the whole picture is painted.
  constexpr std::size_t kMostPairs = std::size_t{1} << 20;
  // The last painting can be built on only while the picture is the same object, of the same size,
  // and at the version compose() left it. The limit on pairs also keeps the run lengths within 16
  // bits: when both lists are equally long it allows 1023 operations each.
  if (composedOnto_.lock() == _MenuImage && composedWidth_ == _MenuImage->width() &&
      composedHeight_ == _MenuImage->height() && composedVersion_ == _MenuImage->version() &&
      (paintedOps_.size() + 1) * (paintOps_.size() + 1) <= kMostPairs) {
    // The longest run of operations both paintings make in the same order stays as it is:
    // a pixel that no other operation of either painting covers is made by the same
    // operations, in the same order, in both.
    const std::size_t n = paintedOps_.size(), m = paintOps_.size();
    // at(i, j) is the length of the longest common run of the old operations from i on and the new
    // ones from j on. The extra row and column stay 0 and stand for an exhausted list.
    common_.assign((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> uint16_t& { return common_[i * (m + 1) + j]; };
    // Filled from the end because each cell needs its neighbours at i + 1 and j + 1; the walk
    // below can then go forward from the start.
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) = paintedOps_[i].same(paintOps_[j]) ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                      : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    // Follows the longest run and marks what lies outside it. For old A B C and new A C D, A is
    // kept, B is marked because skipping it still leaves C in common, C is kept, and D is marked
    // by the loops after this one.
    while (i < n && j < m) {
      if (paintedOps_[i].same(paintOps_[j])) {
        ++i;
        ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        // An operation found only in the old painting must have its area cleared, even where
        // nothing new is drawn. One that moved appears once as old and once as new, so both places
        // are painted again.
        addDirty(paintedOps_[i++].bounds);
      } else {
        addDirty(paintOps_[j++].bounds);
      }
    }
    for (; i < n; ++i) addDirty(paintedOps_[i].bounds);
    for (; j < m; ++j) addDirty(paintOps_[j].bounds);
  } else {
    dirty_.push_back(whole);
  }
  // Each part costs a walk of the operations over it: the parts that join at the least added
  // area are joined down to a few.
  constexpr std::size_t kMostParts = 4;
  while (dirty_.size() > kMostParts) {
    std::size_t a = 0, b = 1;
    double least = 0;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
      for (std::size_t j = i + 1; j < dirty_.size(); ++j) {
        const platform::Rectangle u = dirty_[i].unite(dirty_[j]);
        // The area that joining would paint needlessly. Two 10 by 10 parts at 0,0 and 20,0 have a
        // union of 30 by 10, so 100 pixels are added.
        const double added = u.width * u.height - dirty_[i].width * dirty_[i].height - dirty_[j].width * dirty_[j].height;
        // The first pair is taken whatever it adds, which gives `least` its starting value.
        if ((i == 0 && j == 1) || added < least) {
          least = added;
          a = i;
          b = j;
        }
      }
    }
    const platform::Rectangle u = dirty_[a].unite(dirty_[b]);
    // b is greater than a, so erasing b first leaves index a valid.
    dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(b));
    dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(a));
    // The union may overlap a third part. addDirty joins that one too, so each round leaves at
    // least one part fewer and the loop ends.
    addDirty(u);
  }
  for (const platform::Rectangle& area : dirty_) {
    // The part is emptied first, since the operations are blended: painting over the old pixels
    // would keep what has gone and make half-transparent pixels denser. When no part is marked,
    // the picture is not touched at all.
    _MenuImage->fillRect(area, 0);
    // Every operation over the part, drawn as a whole painting draws it, only inside the part.
    const bool all = area.equals(whole);
    for (const PaintOp& op : paintOps_) {
      if (all || op.bounds.intersects(area)) paintOp(op, area);
    }
  }
  // The operations just painted become the record for the next comparison, and the old list's
  // storage is used again.
  paintedOps_.swap(paintOps_);
  paintOps_.clear();
  composedOnto_ = _MenuImage;
  composedWidth_ = _MenuImage->width();
  composedHeight_ = _MenuImage->height();
  // Read after the drawing above, which moves the version on; an earlier reading would make the
  // next painting a whole one.
  composedVersion_ = _MenuImage->version();
}

SetControls::Picture SetControls::windowPicture(const std::string& kind, const std::string& name,
                                                const std::string& width, const std::string& height,
                                                const Picture& frame) {
  // More than any menu's list of windows holds; an animated window frame only refills it.
  constexpr std::size_t kMaxWindowPictures = 16;
  const double scale = kettrin::Engine::SCALE;
  const uint64_t frameVersion = frame ? frame->version() : 0;
  // All the inputs have to match. Sizes are compared as texts, so "100" and "100.0" are kept as
  // two pictures.
  for (const WindowPicture& w : windowPictures_) {
    if (w.kind == kind && w.name == name && w.width == width && w.height == height && w.scale == scale &&
        w.frame == frame && w.frameVersion == frameVersion)
      return w.picture;
  }
  // The resizing is done by another scene behaviour, which is sent the picture, width and height
  // and whose answer is taken as the picture.
  auto resized = [&](const Picture& image) -> Picture {
    if (!image) return nullptr;
    const Value args[] = {Value(image), Value(text::num(width)), Value(text::num(height))};
    return platform::ValueConvert<Picture>::from(
        sayToScene(game::behavior::RESIZE_SCENE_MENU_WINDOW, game::msg::RESIZE_SCENE_MENU_WINDOW, args));
  };
  auto external = [&]() -> Picture {
    if (!text::safeName(name, "menu window image", !imageRefusalLogged_)) {
      imageRefusalLogged_ = true;
      return nullptr;
    }
    return getExternalImage(name);
  };
  // drawWindow passes three kinds, so the last branch stands for "Actor Resize" and is the one
  // that uses `frame`.
  Picture made = kind == "Image" ? external() : kind == "Image Resize" ? resized(external()) : resized(frame);
  if (!made) return nullptr;
  // The whole store is emptied when it is full, before the seventeenth picture goes in. Pictures
  // that operations still name stay alive, because each operation holds its own reference.
  if (windowPictures_.size() >= kMaxWindowPictures) windowPictures_.clear();
  windowPictures_.push_back({kind, name, width, height, scale, frame, frameVersion, made});
  return made;
}

void SetControls::drawWindow(const std::string& kind, const std::string& name, double x, double y,
                             const std::string& width, const std::string& height) {
  if (kind == "Actor" || kind == "Actor Resize") {
    Actor* window = set_controls_drawing::live(_MenuWindowActor);
    if (window == nullptr) return;
    // The animation is set before the image is taken, so that the frame belongs to the animation
    // this window names. Several windows can therefore share the one actor.
    window->setAnimation(name);
    Picture frame = getImageForActor(window);
    drawImage(kind == "Actor" ? frame : windowPicture(kind, name, width, height, frame), x, y);
  } else if (kind == "Image" || kind == "Image Resize") {
    drawImage(windowPicture(kind, name, width, height, nullptr), x, y);
  }
}

void SetControls::drawScrollbar() {
  // The three dimensions are the bar's width, its least length and the length of the track.
  const double d0 = text::number(_ScrollbarDimensions, ",", 0);
  const double d1 = text::number(_ScrollbarDimensions, ",", 1);
  const double d2 = text::number(_ScrollbarDimensions, ",", 2);
  const double sx = text::number(_ScrollbarXandYPositions, ",", 0);
  const double sy = text::number(_ScrollbarXandYPositions, ",", 1);
  const double nC = static_cast<double>(text::count(_ControlsList));
  const double nD = static_cast<double>(text::count(_DisplayPositions));
  if (_ScrollbarBackgroundImage) {
    fillImage(_ScrollbarBackgroundImage, _ScrollbarBackgroundColor);
    drawSolid(_ScrollbarBackgroundImage, text::whole(sx), text::whole(sy), _ScrollbarBackgroundColor);
  }
  if (nD < nC) {
    // nC is greater than nD here, so it is not 0. With 4 rows for 10 controls and a track of 100
    // the bar is 40 long, and 60 are left for it to move in.
    const double r = nD / nC;
    const double length = d2 * r;
    _ScrollbarImage = newImage(text::whole(d0), text::whole(d1 <= length ? length : d1));
    fillImage(_ScrollbarImage, _ScrollbarColor);
    const double inc = increment();
    // The number of moves from the first page to the last, rounded up. With 10 controls, 4 rows
    // and an increment of 4 it is 2, so a first row of 4 puts the bar 30 down a track of 100 and a
    // first row of 8 puts it 60 down, at the end.
    const double steps = text::whole(std::ceil((nC - nD) / inc));
    const double free = d2 - d2 * r;
    double y = text::whole(std::ceil(sy + free / (steps * inc) * _InitialDisplay));
    // Matters when the bar was lengthened to its least length. With 2 rows for 50 controls, a
    // track of 100 and a least length of 10, the share is 4 and the last position would be 96
    // down; it is held at 90 so that the bar ends with the track.
    if (y > sy + (d2 - d1)) y = text::whole(sy + (d2 - d1));
    drawSolid(_ScrollbarImage, text::whole(sx), y, _ScrollbarColor);
  } else {
    // Every control has a row, so the bar fills the track.
    _ScrollbarImage = newImage(text::whole(d0), text::whole(d2));
    fillImage(_ScrollbarImage, _ScrollbarColor);
    drawSolid(_ScrollbarImage, text::whole(sx), text::whole(sy), _ScrollbarColor);
  }
}

void SetControls::drawRows() {
  const std::size_t nC = text::count(_ControlsList);
  const bool setting = _MenuMode == PICK_CONTROL && _ControlstoSet > 0;
  for (std::size_t i = 0; i < text::count(_DisplayPositions); ++i) {
    // The control shown in row i: with a first control of 3, row 2 shows control 5.
    const double k = _InitialDisplay + static_cast<double>(i);
    if (k < 0 || k >= static_cast<double>(nC)) {
      if (!rowPastEndLogged_) {
        KLOG_ERROR("Set Controls: the rows shown reach past the end of the Controls List; those rows are left out");
        rowPastEndLogged_ = true;
      }
      continue;
    }
    const std::string e = text::item(_ControlsList, static_cast<std::size_t>(text::whole(k)));
    // Fields of an entry: 0 label, 1 control, 2 label alignment, 3 label font and 4 the same while
    // setting; 5 and 6 the key's offset, 7 its alignment, 8 and 9 its font at rest and while
    // setting; 10 to 14 the same five for the gamepad input.
    auto E = [&](std::size_t f) { return text::field(e, ",", f); };
    const std::string p = text::item(_DisplayPositions, i);
    const double px = text::number(p, ",", 0), py = text::number(p, ",", 1);
    const bool current = _CurrentControl == k;

    if (_MenuMode == PICK_CONTROL && text::holdsWord(_HighlightFontUse, "Controls") && current) {
      _CurrentFont = _ControlstoSet > 0 ? findFont(E(4)) : _HighlightFont.get();
    } else {
      _CurrentFont = findFont(E(3));
    }
    const std::string label = E(0);
    drawText(label, E(2) == "Right" ? px - textWidth(label) : px, py);

    // In the hidden half of a blink the current row keeps its label but shows neither key nor
    // gamepad input.
    if (current && _Blink) continue;
    _CurrentFont = findFont(setting && current ? E(9) : E(8));
    const std::vector<int32_t>* keys = kettrin::Input::getKeys(E(1));
    const int32_t code = keys != nullptr && !keys->empty() ? keys->front() : 0;
    // A code without a name is drawn as an empty text.
    _TexttoDraw = kettrin::Key::nameOfKey(code).value_or("");
    drawText(_TexttoDraw, px + text::num(E(5)) - (E(7) == "Right" ? textWidth(_TexttoDraw) : 0),
             py + text::num(E(6)));
    // The gamepad column is optional: an entry that ends before field 10 shows the key alone.
    if (text::hasField(e, ",", 10)) {
      _CurrentFont = findFont(setting && current ? E(14) : E(13));
      // _customEvent_TranslateGamepad fills these labels in the order of "Control Config", so the
      // control's index finds its label.
      const std::string pad = text::item(_GamepadValues, static_cast<std::size_t>(text::whole(k)));
      drawText(pad, text::whole(px + text::num(E(10)) - (E(12) == "Right" ? textWidth(pad) : 0)),
               text::whole(py + text::num(E(11))));
    }
  }
}

// Both "Text to Draw" and "Current Font" must be set before the call, as the width is measured
// from them. With x at 100 and a width of 30, "Right" starts at 70, "Center" at 85 and "Left" at
// 100; any other word starts where the last placed text did.
void SetControls::place(const std::string& alignment, double x, double y) {
  if (alignment == "Right") {
    _ActorInformationX = x - textWidth(_TexttoDraw);
  } else if (alignment == "Left") {
    _ActorInformationX = x;
  } else if (alignment == "Center") {
    _ActorInformationX = x - textWidth(_TexttoDraw) / 2;
  } else {
    placedAtKeptX_ = true;
  }
  drawText(_TexttoDraw, _ActorInformationX, y);
}

void SetControls::drawItems() {
  using set_controls_drawing::elementText;
  using set_controls_drawing::roundedText;
  _IndexCounter = 0;
  for (std::size_t n = 0; n < text::count(_OptionInformation); ++n) {
    // Counted before the conditions are tested, so items that are left out still count and the
    // number stays one above the entry's index.
    _IndexCounter += 1;
    const std::string entry = text::item(_OptionInformation, n);
    const std::string condition = text::field(entry, "|", 0);
    // "Select" items show while a control is being chosen, "Set" items while one is being set; an
    // item with any other condition shows in both modes.
    if (condition == "Select" && !(_MenuMode == PICK_CONTROL && _ControlstoSet == 0)) continue;
    if (condition == "Set" && !(_MenuMode == PICK_CONTROL && _ControlstoSet > 0)) continue;
    const std::string item = text::field(entry, "|", 1);
    auto T = [&](std::size_t f) { return text::field(item, ",", f); };
    const std::string kind = T(0);
    if (kind == "Menu Window") {
      drawWindow(T(3), T(4), text::whole(text::num(T(1))), text::whole(text::num(T(2))), T(5), T(6));
    } else if (kind == "Actor") {
      for (std::size_t j = 0; j < text::count(_MenuActorsIndexes); ++j) {
        // Menu actors are tied to items by the entry index stored at the same place in the
        // parallel index list. The first match ends the search, even when its actor is no longer
        // alive.
        if (text::num((*_MenuActorsIndexes)[j]) != _IndexCounter - 1) continue;
        auto* a = j < text::count(_MenuActorsList) ? (*_MenuActorsList)[j].as<Actor>() : nullptr;
        if (a != nullptr && a->isAlive()) {
          a->setAnimation(T(2));
          drawImage(getImageForActor(a), text::whole(a->getScreenX()), text::whole(a->getScreenY()));
        }
        break;
      }
    } else if (kind == "Text") {
      _CurrentFont = findFont(T(5));
      _TexttoDraw = T(1);
      place(T(4), text::num(T(2)), text::num(T(3)));
    } else if (kind == "Attribute") {
      _CurrentFont = findFont(T(7));
      const Value v = getValueForScene(T(2), T(1));
      if (T(3) == "Number") _TexttoDraw = roundedText(text::num(v));
      if (T(3) == "Text") _TexttoDraw = text::of(v);
      if (T(3).find("List:") != std::string::npos) {
        _TexttoDraw = elementText(v, text::number(T(4), ":", 1));
        const std::string sep = T(9);
        if (text::hasField(item, ",", 8) && !sep.empty() && sep != "null") {
          // Takes one piece of the list element: "Jump/32" with the separator "/" and piece 1
          // gives "32". A negative piece number counts as 0.
          _TexttoDraw = text::field(_TexttoDraw, sep, static_cast<std::size_t>(std::max(0, text::whole(text::num(T(8))))));
        }
      }
      place(T(6), text::num(T(4)), text::num(T(5)));
    } else if (kind == "GlobalValue") {
      _CurrentFont = findFont(T(6));
      Value g = getGameAttribute(T(1));
      if (T(2) == "Number") _TexttoDraw = roundedText(text::num(g));
      if (T(2) == "Text") _TexttoDraw = text::of(g);
      if (T(4).find("List:") != std::string::npos) {
        if (!hasValue(g)) {
          setGameAttribute(T(1), Value::newList());
          g = getGameAttribute(T(1));
        }
        _TexttoDraw = elementText(g, text::number(T(4), ":", 1));
      }
      place(T(5), text::num(T(3)), text::num(T(4)));
    }
  }
}

void SetControls::onDraw() {
  using set_controls_drawing::live;
  if (!enabled() || !_MenuOpen || _Hide) return;
  if (_BlinkTime != 0 && _ControlstoSet > 0) {
    _BlinkTicks += 1;
    // With the default of 15 the text changes between shown and hidden at every fifteenth drawn
    // frame, a full blink taking 30. This runs before drawingInputs, whose key holds the blink
    // state.
    if (_BlinkTicks >= _BlinkTime) {
      _Blink = !_Blink;
      _BlinkTicks = 0;
    }
  } else {
    // Reset outside of setting, so that the next blink begins with the text shown and a full
    // count.
    _BlinkTicks = 0;
    _Blink = false;
  }
  _ControlOn = true;
  // A frame whose inputs are those of the frame last painted would paint the same picture:
  // the picture and its instance stay, at the menu's opacity now, while the instance is still
  // where the painting put it and nothing else drew on the picture.
  const bool keyed = drawingInputs(frameInputs_);
  if (keyed && paintedValid_ && _MenuInstance && _MenuInstance->parent() != nullptr &&
      _MenuInstance->parent() == paintedParent_ && _MenuImage && _MenuImage->version() == paintedVersion_ &&
      frameInputs_ == paintedInputs_) {
    // The opacity is a percentage and is applied to the instance, not to the pixels. That is why
    // it is not part of the key: a fade goes on without any new painting.
    _MenuInstance->setAlpha(_MenuOpacity / 100);
    return;
  }
  // The old instance comes off before a new one is attached below, otherwise both would show on
  // the HUD.
  if (_MenuInstance) removeImage(_MenuInstance.get());
  // Cleared after the key was built, since the key needs the last painting's answer; place() sets
  // it again during this one.
  placedAtKeptX_ = false;
  // The menu picture is cleared where compose() paints.
  paintOps_.clear();
  clearImage(_ScrollbarBackgroundImage);
  clearImage(_ScrollbarImage);

  // The order of the calls from here on is the order of layers: windows, scroll bar, options,
  // rows, description, cursors and finally the items, each over those before it.
  for (std::size_t i = 0; i < text::count(_MenuWindows); ++i) {
    const std::string w = text::item(_MenuWindows, i);
    drawWindow(text::field(w, ",", 2), text::field(w, ",", 3), text::whole(text::number(w, ",", 0)),
               text::whole(text::number(w, ",", 1)), text::field(w, ",", 4), text::field(w, ",", 5));
  }
  if (_UseScrollbar) drawScrollbar();

  for (std::size_t i = 0; i < text::count(_MenuOptions); ++i) {
    const std::string option = text::item(_MenuOptions, i);
    // Entries with equal text are treated as one option, known by the index of the first, so its
    // copies are highlighted along with it.
    std::size_t firstEqual = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (text::item(_MenuOptions, j) == option) {
        firstEqual = j;
        break;
      }
    }
    const bool highlighted =
        text::holdsWord(_HighlightFontUse, "Options") && _CurrentOption == static_cast<double>(firstEqual);
    _CurrentFont = highlighted ? _HighlightFont : _MenuFont;
    drawText(text::field(option, "/", 0), text::whole(text::number(option, "/", 1)),
             text::whole(text::number(option, "/", 2)));
  }
  if (text::count(_DisplayPositions) > 0) drawRows();

  if (_MenuMode == PICK_OPTION) {
    const std::string option = text::item(_MenuOptions, static_cast<std::size_t>(std::max(0, text::whole(_CurrentOption))));
    const std::vector<std::string> lines = text::split(text::field(option, "/", 4), "<br>");
    const double dx = text::number(_DescriptionXandYPositions, ",", 0);
    const double dy = text::number(_DescriptionXandYPositions, ",", 1);
    _CurrentFont = _MenuFont;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      // With the default spacing of 12, the third line stands 24 below the first.
      drawText(lines[j], text::whole(dx), text::whole(static_cast<double>(j) * _SpacebetweenLines + dy));
    }
  }
  // Drawn in either mode while its actor lives. Options use animation field 1 and offset fields 2
  // and 3; the control cursor below uses animation field 0 and offset fields 0 and 1.
  if (Actor* cursor = live(_OptionCursorActor)) {
    cursor->setAnimation(text::field(_CursorAnimations, ",", 1));
    const std::string option = text::item(_MenuOptions, static_cast<std::size_t>(std::max(0, text::whole(_CurrentOption))));
    drawImage(getImageForActor(cursor),
              text::whole(text::number(option, "/", 1) + text::number(_MenuCursorOffsets, ",", 2)),
              text::whole(text::number(option, "/", 2) + text::number(_MenuCursorOffsets, ",", 3)));
  }
  if (_MenuMode == PICK_CONTROL) {
    if (Actor* cursor = live(_MenuCursorActor)) {
      cursor->setAnimation(text::field(_CursorAnimations, ",", 0));
      // The row the current control is shown in. When it has been scrolled out of view, the row
      // falls outside the range and no cursor is drawn.
      const double row = _CurrentControl - _InitialDisplay;
      if (row >= 0 && row < static_cast<double>(text::count(_DisplayPositions))) {
        const std::string p = text::item(_DisplayPositions, static_cast<std::size_t>(text::whole(row)));
        drawImage(getImageForActor(cursor),
                  text::whole(text::number(p, ",", 0) + text::number(_MenuCursorOffsets, ",", 0)),
                  text::whole(text::number(p, ",", 1) + text::number(_MenuCursorOffsets, ",", 1)));
      }
    }
  }
  drawItems();
  // Has to come after the last operation is taken down, and before the version is recorded below.
  compose();

  _MenuInstance = std::make_shared<kettrin::graphics::BitmapWrapper>(
      std::make_shared<platform::Bitmap>(_MenuImage, "auto", false));
  _MenuInstance->setAlpha(_MenuOpacity / 100);
  attachImageToHUD(_MenuInstance.get(), 0, 0);
  paintedInputs_.swap(frameInputs_);
  // A frame whose key could not be completed is marked as not repeatable, so the next one is
  // painted whatever its key.
  paintedValid_ = keyed;
  // Read after attaching, which is what gives the instance its parent. If the instance is later
  // moved or taken away, the parents differ and the next frame is painted anew.
  paintedParent_ = _MenuInstance->parent();
  paintedVersion_ = _MenuImage ? _MenuImage->version() : 0;
}

}  // namespace scripts::controls
