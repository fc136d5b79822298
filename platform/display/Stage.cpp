/*
 * Turns reported input, focus, size and frame changes into events on the display tree. A mouse
 * report stores the position, finds the target with hitTarget, lets updateHover send the hover
 * events, then sends its own event through sendMouse. dispatchGuarded hands errors that escape a
 * listener to reportUncaughtError. Listeners may destroy objects while a report is being handled,
 * so object pointers kept across a dispatch are paired with an alive token that is checked before
 * use.
 */
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"

namespace platform {

namespace detail {
std::vector<DisplayObject*>& enterFrameListeners();
}

namespace {

// An empty or expired token counts as dead, and so does one whose flag reads false.
bool isAlive(const std::weak_ptr<const bool>& token) {
  auto t = token.lock();
  return t && *t;
}

struct Hit {
  bool hit = false;
  DisplayObject* target = nullptr;
};

DisplayObject* claim(DisplayObject* obj) {
  auto* io = dynamic_cast<InteractiveObject*>(obj);
  return io && io->mouseEnabled() ? obj : nullptr;
}

// The topmost hit below obj. A hit whose target is null still has to be claimed by the
// nearest interactive, mouse-enabled ancestor.
Hit findHit(DisplayObject* obj, const Matrix& parentToStage, const Point& g) {
  if (!obj->visible()) return {};
  Matrix toStage = obj->contentToParent();
  toStage.concat(parentToStage);
  // The object-to-stage matrix is inverted to bring the stage point into this object's space,
  // where scrollRect and the bounds are tested.
  Point local = toStage.inverted().transformPoint(g);
  if (obj->scrollRect() && !obj->scrollRect()->contains(local.x, local.y)) return {};
  if (auto* c = obj->asContainer()) {
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      Hit h = findHit(*it, toStage, g);
      if (!h.hit) continue;
      // Any child hit ends the search, so lower siblings are not tried. The container claims the
      // hit if mouseChildren is off or nothing below claimed it: a hit on a Shape in a Sprite goes
      // to the Sprite or, if that has mouseEnabled off, on to its parent.
      if (!c->mouseChildren() || !h.target) return {true, claim(c)};
      return h;
    }
    auto b = c->localBounds(true);
    if (b && b->contains(local.x, local.y)) return {true, claim(c)};
    return {};
  }
  auto b = obj->localBounds(true);
  if (b && b->contains(local.x, local.y)) return {true, claim(obj)};
  return {};
}

}  // namespace

// frameRate_ starts at 60 so that a rate rejected by setFrameRate still leaves a usable one.
Stage::Stage(int width, int height, uint32_t color, double frameRate)
    : width_(std::max(0, width)), height_(std::max(0, height)), color_(color), frameRate_(60) {
  stage_ = this;
  setFrameRate(frameRate);
}

Stage::~Stage() {
  // The children leave through the container's destructor; nothing else refers to the stage.
}

void Stage::setFrameRate(double fps) {
  if (fps > 0 && std::isfinite(fps)) frameRate_ = fps;
}

InteractiveObject* Stage::focus() const { return isAlive(focusAlive_) ? focus_ : nullptr; }

// The token is stored with the pointer, so focus() can tell that the object is gone without
// touching it; null stores an empty token, which reads as no focus.
void Stage::setFocus(InteractiveObject* obj) {
  focus_ = obj;
  focusAlive_ = obj ? obj->aliveToken() : std::weak_ptr<const bool>();
}

void Stage::setDisplayState(int state) {
  if (state < FULL_SCREEN || state > NORMAL) return;
  // Stored before the request goes out, so the handler already reads the new state. Setting the
  // same state again repeats the request.
  displayState_ = state;
  if (onDisplayStateRequest) onDisplayStateRequest(state);
}

void Stage::setShowCursor(bool v) {
  showCursor_ = v;
  if (onShowCursorRequest) onShowCursorRequest(v);
}

bool Stage::dispatchGuarded(EventDispatcher& target, Event& e) {
  try {
    return target.dispatchEvent(e);
  } catch (...) {
    reportUncaughtError(std::current_exception());
    return false;
  }
}

void Stage::reportUncaughtError(std::exception_ptr error) {
  std::string text = "unknown error";
  std::optional<SourceLoc> where;
  // Rethrowing is how the type behind the exception_ptr is found. A null pointer, or a thrown
  // value of another type, keeps the text "unknown error".
  try {
    if (error) std::rethrow_exception(error);
  } catch (const Error& e) {
    text = e.what();
    where = e.where();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  UncaughtErrorEvent ev(text, where);
  // Dispatched directly, since dispatchGuarded would bring a failing listener's error back here
  // and could recurse without end.
  try {
    uncaughtErrors_.dispatchEvent(ev);
  } catch (...) {
    KLOG_ERROR("An uncaughtError listener failed.");
  }
  if (ev.isDefaultPrevented()) return;
  if (where) {
    log::write("Uncaught error: " + text, true, *where);
  } else {
    KLOG_ERROR("Uncaught error: " + text);
  }
}

void Stage::handleEnterFrame() {
  Event e(Event::ENTER_FRAME);
  dispatchGuarded(*this, e);
  // The objects listening when the frame starts, each reached while it lives; the list is
  // kept from frame to frame (a frame event sent from inside one makes its own).
  std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>> others = std::move(enterFrameScratch_);
  others.clear();
  // Collected after the stage's own dispatch, so objects that began listening during it are
  // included. Stages are skipped, as this one has already had its event.
  for (DisplayObject* obj : detail::enterFrameListeners()) {
    if (!dynamic_cast<Stage*>(obj)) others.emplace_back(obj, obj->aliveToken());
  }
  // Hands the list back on leaving, and keeps the larger buffer when a nested frame has stored its
  // own.
  struct Keep {
    std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>>& list;
    std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>>& into;
    ~Keep() {
      list.clear();
      if (list.capacity() > into.capacity()) into = std::move(list);
    }
  } keep{others, enterFrameScratch_};
  for (auto& [obj, token] : others) {
    if (!isAlive(token)) continue;
    Event each(Event::ENTER_FRAME);
    dispatchGuarded(*obj, each);
  }
}

void Stage::handleResize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // Compared after clamping, so a negative size equals a stored 0.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Event e(Event::RESIZE);
  dispatchGuarded(*this, e);
}

void Stage::handleFocus(bool gained) {
  if (gained) {
    Event e(Event::ACTIVATE);
    dispatchGuarded(*this, e);
    return;
  }
  // Release what is held, so nothing stays pressed while the window is away.
  std::vector<int> keys = keysDown_;
  // Runs over a copy, because handleKey erases each code from keysDown_; the buttons below are
  // copied for the same reason.
  for (int code : keys) handleKey(false, code);
  std::vector<MouseButton> buttons = buttonsDown_;
  for (MouseButton b : buttons) handleMouseButton(b, false, mouseX_, mouseY_);
  Event e(Event::DEACTIVATE);
  dispatchGuarded(*this, e);
}

void Stage::handleFullScreenChanged() {
  Event e(Event::FULLSCREEN);
  dispatchGuarded(*this, e);
}

void Stage::handleKey(bool down, int keyCode, int keyLocation, bool shift, bool ctrl, bool alt, int32_t time) {
  auto it = std::find(keysDown_.begin(), keysDown_.end(), keyCode);
  // A repeated down adds no second entry but still sends KEY_DOWN. The list is updated before the
  // dispatch, so listeners see the new state.
  if (down && it == keysDown_.end()) keysDown_.push_back(keyCode);
  if (!down && it != keysDown_.end()) keysDown_.erase(it);
  KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, keyCode);
  e.keyLocation = keyLocation;
  e.shiftKey = shift;
  e.ctrlKey = ctrl;
  e.altKey = alt;
  e.time = time >= 0 ? time : getTimer();
  InteractiveObject* f = focus();
  // A focused object that is not on this stage gets no keys; the stage takes them instead.
  EventDispatcher& target = f && f->stage() == this ? static_cast<EventDispatcher&>(*f) : *this;
  dispatchGuarded(target, e);
}

DisplayObject* Stage::hitTarget(double x, double y) {
  Hit h = findHit(this, Matrix(), Point(x, y));
  return h.target ? h.target : this;
}

void Stage::sendMouse(DisplayObject* target, const char* type, int delta) {
  std::string t = type;
  // Roll events do not bubble, as updateHover sends one to each object entered or left and
  // bubbling would give ancestors extra ones.
  bool bubbles = t != MouseEvent::ROLL_OVER && t != MouseEvent::ROLL_OUT;
  MouseEvent e(t, bubbles);
  e.stageX = mouseX_;
  e.stageY = mouseY_;
  Point local = target->globalToLocal(Point(mouseX_, mouseY_));
  e.localX = local.x;
  e.localY = local.y;
  // Reads buttonsDown_, which handleMouseButton updates first: true in a left mouseDown, false in
  // its mouseUp and click.
  e.buttonDown = std::find(buttonsDown_.begin(), buttonsDown_.end(), MouseButton::Left) != buttonsDown_.end();
  e.delta = delta;
  dispatchGuarded(*target, e);
}

// Moving from B to C, both directly in A, sends mouseOut and rollOut to B, then rollOver and
// mouseOver to C; A is in both chains and gets no roll event of its own. When the target is the
// stage the new chain is empty, so only the leaving events are sent.
void Stage::updateHover(DisplayObject* target) {
  // The chain from the outermost object below the stage down to the target.
  std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>> chain;
  for (DisplayObject* p = target; p && p != this; p = p->parent()) chain.emplace_back(p, p->aliveToken());
  std::reverse(chain.begin(), chain.end());
  auto oldChain = hoverChain_;
  DisplayObject* oldTarget = !oldChain.empty() && isAlive(oldChain.back().second) ? oldChain.back().first : nullptr;
  DisplayObject* newTarget = chain.empty() ? nullptr : chain.back().first;
  if (oldTarget == newTarget && oldChain.size() == chain.size()) return;
  // Replaced before any event goes out, so a mouse report made from a listener starts from the new
  // chain; the loops below use local copies.
  hoverChain_ = chain;
  auto inChain = [](const auto& list, DisplayObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const auto& e) { return e.first == o; });
  };
  if (oldTarget) sendMouse(oldTarget, MouseEvent::MOUSE_OUT);
  for (auto it = oldChain.rbegin(); it != oldChain.rend(); ++it) {
    if (isAlive(it->second) && !inChain(chain, it->first)) sendMouse(it->first, MouseEvent::ROLL_OUT);
  }
  for (auto& [obj, token] : chain) {
    if (isAlive(token) && !inChain(oldChain, obj)) sendMouse(obj, MouseEvent::ROLL_OVER);
  }
  if (newTarget && isAlive(chain.back().second)) sendMouse(newTarget, MouseEvent::MOUSE_OVER);
}

void Stage::handleMouseMove(double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  DisplayObject* target = hitTarget(x, y);
  auto token = target->aliveToken();
  updateHover(target);
  if (isAlive(token)) sendMouse(target, MouseEvent::MOUSE_MOVE);
}

void Stage::handleMouseButton(MouseButton button, bool down, double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  DisplayObject* target = hitTarget(x, y);
  auto token = target->aliveToken();
  updateHover(target);
  if (!isAlive(token)) return;
  // Looked up only after updateHover, whose listeners could change buttonsDown_ and invalidate the
  // iterator.
  auto held = std::find(buttonsDown_.begin(), buttonsDown_.end(), button);
  const char* type = nullptr;
  switch (button) {
    case MouseButton::Left: type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP; break;
    case MouseButton::Middle: type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP; break;
    case MouseButton::Right: type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP; break;
  }
  if (down) {
    if (held == buttonsDown_.end()) buttonsDown_.push_back(button);
    if (button == MouseButton::Left) {
      pressTarget_ = target;
      pressAlive_ = token;
    }
    sendMouse(target, type);
    return;
  }
  if (held != buttonsDown_.end()) buttonsDown_.erase(held);
  sendMouse(target, type);
  if (button == MouseButton::Left) {
    // A click needs press and release on the same living object; pressAlive_ rules out a new
    // object at the old address. Checked after mouseUp, whose listeners may have destroyed the
    // target.
    bool click = pressTarget_ == target && isAlive(pressAlive_) && isAlive(token);
    // Cleared before the click goes out, so a press reported from a click listener is not wiped
    // afterwards.
    pressTarget_ = nullptr;
    pressAlive_.reset();
    if (click) sendMouse(target, MouseEvent::CLICK);
  }
}

void Stage::handleMouseWheel(double x, double y, int delta) {
  mouseX_ = x;
  mouseY_ = y;
  DisplayObject* target = hitTarget(x, y);
  auto token = target->aliveToken();
  updateHover(target);
  if (isAlive(token)) sendMouse(target, MouseEvent::MOUSE_WHEEL, delta);
}

std::optional<Rectangle> Stage::localBounds(bool strokes) const { return DisplayObjectContainer::localBounds(strokes); }

}  // namespace platform
