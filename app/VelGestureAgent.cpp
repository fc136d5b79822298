/*
 * Turns raw pointer events into gesture events through a small state machine. A mouse event
 * reaches the handler, passes a button check, has its name translated by the type map and, in the
 * gesture modes, enters handleTouch, which compares it with the stored samples, sends gestures on
 * the owner and moves the state on. Going back to READY drops the samples, the long-press timer
 * and the shown overlay. Listeners run inside each send and may destroy the agent, so code that
 * sends keeps its own copy of the life flag and tests it before touching members again.
 */
#include "app/VelGestureAgent.h"

#include <cmath>

#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/app/Application.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/system/Clock.h"

using kettrin::utils::motion::Easing;
using kettrin::utils::motion::TweenFloat2;
using kettrin::utils::motion::TweenManager;

bool VelGestureAgent::initialized = false;
// Stays at 1, one stage unit squared, when the first init finds no stage, because init does its
// work once only.
double VelGestureAgent::moveToleSqr = 1.0;

namespace {

// An expired token and a token holding false both count as dead. The locked copy keeps the flag
// itself in memory while it is read.
bool isAlive(const std::weak_ptr<const bool>& t) {
  auto p = t.lock();
  return p && *p;
}

}  // namespace

// --- Tables -------------------------------------------------------------------------------

const std::vector<std::string>& VelGestureAgent::touchEvents() {
  // The order matters: MAP pairs these names by index with the gesture types and with the same
  // positions of mouseEvents, so an entry moved here must move in all three lists.
  static const std::vector<std::string> v = {"touchBegin", "touchEnd", "touchMove", "touchOver",
                                             "touchOut", "touchRollOver", "touchRollOut", "touchTap"};
  return v;
}
const std::vector<std::string>& VelGestureAgent::mouseEvents() {
  static const std::vector<std::string> v = {"mouseDown", "mouseUp", "mouseMove", "mouseOver",
                                             "mouseOut", "rollOver", "rollOut", "click"};
  return v;
}
const std::vector<std::string>& VelGestureAgent::geTouchEvents() {
  // The four events the gesture state machine can use; over, roll and tap events have no branch in
  // handleTouch.
  static const std::vector<std::string> v = {"touchBegin", "touchEnd", "touchMove", "touchOut"};
  return v;
}
const std::vector<std::string>& VelGestureAgent::geMouseEvents() {
  static const std::vector<std::string> v = {"mouseDown", "mouseUp", "mouseMove", "mouseOut"};
  return v;
}
const std::vector<std::string>& VelGestureAgent::MAP() {
  // A flat list of name and type in turn: eight mouse pairs, then eight touch pairs, 32 strings.
  // Index 0 gives mouseDown with TOUCH_BEGIN, and later touchBegin with the same TOUCH_BEGIN, so
  // both kinds of input end in one set of types.
  static const std::vector<std::string> v = [] {
    const char* types[] = {VelGestureEvent::TOUCH_BEGIN, VelGestureEvent::TOUCH_END,      VelGestureEvent::TOUCH_MOVE,
                           VelGestureEvent::TOUCH_OVER,  VelGestureEvent::TOUCH_OUT,      VelGestureEvent::TOUCH_ROLL_OVER,
                           VelGestureEvent::TOUCH_ROLL_OUT, VelGestureEvent::TOUCH_TAP};
    std::vector<std::string> m;
    for (std::size_t i = 0; i < 8; ++i) {
      m.push_back(mouseEvents()[i]);
      m.push_back(types[i]);
    }
    for (std::size_t i = 0; i < 8; ++i) {
      m.push_back(touchEvents()[i]);
      m.push_back(types[i]);
    }
    return m;
  }();
  return v;
}
platform::OrderedMap<std::string> VelGestureAgent::initTypeMap() {
  platform::OrderedMap<std::string> m;
  const auto& flat = MAP();
  for (std::size_t i = 0; i + 1 < flat.size(); i += 2) m.set(flat[i], flat[i + 1]);
  return m;
}
const platform::OrderedMap<std::string>& VelGestureAgent::typeMap() {
  static const platform::OrderedMap<std::string> m = initTypeMap();
  return m;
}

// --- Samples ------------------------------------------------------------------------------

VelGestureAgent::TouchPoint::TouchPoint(platform::InteractiveObject& owner, const platform::MouseEvent& e, int32_t id)
    : tid(id), sx(e.stageX), sy(e.stageY), spt(e.stageX, e.stageY) {
  // The local position is fixed with the owner's transform of this moment. Moving the owner later
  // does not change samples already taken.
  lpt = owner.globalToLocal(spt);
  lx = lpt.x;
  ly = lpt.y;
  const int32_t ms = platform::getTimer();
  // Milliseconds become seconds, so 1500 gives 1.5; a timer at or below zero gives 0.
  time = ms > 0 ? ms / 1000.0 : 0;
}

double VelGestureAgent::TouchPoint::distSqr(const TouchPoint& p) const {
  return (p.sx - sx) * (p.sx - sx) + (p.sy - sy) * (p.sy - sy);
}

// --- Construction and ending --------------------------------------------------------------

void VelGestureAgent::init(platform::InteractiveObject* owner) {
  if (initialized) return;
  // Set before the stage is looked for, so a call that finds none still counts as the one
  // initialisation.
  initialized = true;
  platform::Stage* stage = nullptr;
  if (platform::Application* app = platform::Application::current()) stage = app->stage();
  if (!stage && owner) stage = owner->stage();
  if (!stage) return;
  const double diagonal = std::hypot(static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight()));
  // The tolerance is 0.8 percent of the diagonal, kept squared so that it compares with distSqr
  // without a root. A stage of 600 by 800 has a diagonal of 1000, hence 8 units and a stored 64.
  moveToleSqr = (0.008 * diagonal) * (0.008 * diagonal);
}

VelGestureAgent::VelGestureAgent(platform::InteractiveObject& o, int32_t m) : mode(m) {
  init(&o);
  owner = &o;
  ownerAlive_ = o.aliveToken();
  o.setMouseEnabled(true);
  if (mode == TOUCH_POINT) {
    listenEvents = mouseEvents();
    handler = platform::makeListener([this](platform::Event& e) {
      if (auto* me = dynamic_cast<platform::MouseEvent*>(&e)) convertMouse(*me);
    });
  } else {
    listenEvents = geMouseEvents();
    handler = platform::makeListener([this](platform::Event& e) {
      if (auto* me = dynamic_cast<platform::MouseEvent*>(&e)) onMouse(*me);
    });
  }
  // The same names and the same listener object are used again by detach to unsubscribe, so
  // neither may change while the agent is attached.
  for (const auto& name : listenEvents) o.addEventListener(name, handler);
  if (mode == GESTURE_CAPTURE) {
    // The resize listener is added only if the owner is on a stage at this moment. The stage is
    // remembered because the owner may have left it by the time the agent ends.
    if (platform::Stage* stage = o.stage()) {
      resizeListener_ = platform::makeListener([this](platform::Event&) {
        // The next gesture builds an overlay at the new size; take the old one down now.
        if (overlay && overlay->parent()) overlay->parent()->removeChild(overlay.get());
        overlay.reset();
      });
      stage->addEventListener(platform::Event::RESIZE, resizeListener_);
      resizeStage_ = stage;
      resizeStageAlive_ = stage->aliveToken();
    }
  }
  setReady();
}

// The life flag goes down first, so a timer or tween callback that fires later, or a send still on
// the call stack, sees that the agent is gone before it uses a member.
VelGestureAgent::~VelGestureAgent() {
  *alive_ = false;
  detach();
  // The stage may have ended before the agent; its token is tested before the pointer is used.
  if (resizeStage_ && isAlive(resizeStageAlive_)) resizeStage_->removeEventListener(platform::Event::RESIZE, resizeListener_);
}

bool VelGestureAgent::ownerAlive() const { return owner && isAlive(ownerAlive_); }

// Can be called again, as the destructor does after an explicit call: the second run finds no
// owner, tween or overlay. With the owner cleared, later input and sends return early through
// ownerAlive.
void VelGestureAgent::detach() {
  stopTween();
  setReady();
  if (ownerAlive()) {
    for (const auto& name : listenEvents) owner->removeEventListener(name, handler);
  }
  owner = nullptr;
  if (overlay && overlay->parent()) overlay->parent()->removeChild(overlay.get());
  overlay.reset();
}

void VelGestureAgent::setReady() {
  state = READY;
  touch1.reset();
  touch0.reset();
  touchList.clear();
  cancelLongPress();
  // The overlay leaves the stage but is kept for the next gesture. Its listeners are removed here
  // because showOverlay adds them again each time.
  if (overlay && mode == GESTURE_CAPTURE) {
    for (const auto& name : listenEvents) overlay->removeEventListener(name, handler);
    if (overlay->parent()) overlay->parent()->removeChild(overlay.get());
  }
}

void VelGestureAgent::setMove(const TouchPointPtr& p) {
  state = MOVE;
  // The former newest sample moves to the front of the history, so touchList never holds the
  // current one. After samples A, B and C, touch0 is C and the list is B, A.
  if (touch0) touchList.push_front(touch0);
  touch0 = p;
  cancelLongPress();
}

void VelGestureAgent::setTwoFingerMove(const TouchPointPtr& p) {
  state = TWO_FINGER_MOVE;
  touch1 = p;
  cancelLongPress();
}

void VelGestureAgent::cancelLongPress() {
  if (longPressTimer) {
    TweenManager::cancel(longPressTimer.get());
    longPressTimer.reset();
  }
}

// --- Input --------------------------------------------------------------------------------

void VelGestureAgent::convertMouse(const platform::MouseEvent& e) {
  // Hover movement is ignored. Press, release and click pass whatever the button flag says, since
  // the button can already be up when the last two arrive.
  if (!(e.type() == "mouseDown" || e.type() == "mouseUp" || e.type() == "click" || e.buttonDown)) return;
  const std::string* type = typeMap().find(e.type());
  if (!type || !ownerAlive()) return;
  VelGestureEvent ev(*type, e.bubbles(), e.cancelable(), e.localX, e.localY, e.stageX, e.stageY, 0, this);
  owner->dispatchEvent(ev);
}

void VelGestureAgent::convertTouch(const platform::TouchEvent& e) {
  const std::string* type = typeMap().find(e.type());
  if (!type || !ownerAlive()) return;
  VelGestureEvent ev(*type, e.bubbles(), e.cancelable(), e.localX, e.localY, e.stageX, e.stageY, e.touchPointID, this);
  owner->dispatchEvent(ev);
}

platform::MouseEvent VelGestureAgent::touchToMouse(const platform::TouchEvent& e) {
  const std::string& t = e.type();
  const char* type = t == "touchBegin"      ? "mouseDown"
                     : t == "touchEnd"      ? "mouseUp"
                     : t == "touchOut"      ? "mouseOut"
                     : t == "touchOver"     ? "mouseOver"
                     : t == "touchRollOut"  ? "rollOut"
                     : t == "touchRollOver" ? "rollOver"
                     : t == "touchTap"      ? "click"
                                            : "mouseMove";
  platform::MouseEvent m(type, e.bubbles(), e.cancelable());
  m.localX = e.localX;
  m.localY = e.localY;
  // The flag does not hold touches back, because onTouch goes straight to handleTouch and skips
  // the button check in onMouse.
  m.buttonDown = false;
  m.delta = 0;
  m.stageX = e.stageX;
  m.stageY = e.stageY;
  return m;
}

void VelGestureAgent::onTouch(const platform::TouchEvent& e) {
  const int32_t tid = e.touchPointID;
  bool primary = false;
  // The first finger down is primary until the gesture ends. With fingers 5, 7 and 9 pressed in
  // that order, 5 fills touch0, 7 fills touch1, and 9 is dropped by the branch below.
  if (!touch0 || touch0->tid == tid) {
    primary = true;
  } else if (touch1 && touch1->tid != tid) {
    return;  // a third touch
  }
  const std::string* type = typeMap().find(e.type());
  if (!type) return;
  handleTouch(*type, touchToMouse(e), primary, tid);
}

// An unset hook reads as no touch support.
bool VelGestureAgent::get_multitouchSupported() { return kettrin::Input::touchSupported && kettrin::Input::touchSupported(); }

void VelGestureAgent::onMouse(const platform::MouseEvent& e) {
  if (!(e.type() == "mouseDown" || e.type() == "mouseUp" || e.buttonDown)) return;
  const std::string* type = typeMap().find(e.type());
  if (!type) return;
  // A mouse is pointer 0 and primary, so this path alone cannot reach the two-finger state.
  handleTouch(*type, e, true, 0);
}

void VelGestureAgent::dispatchAt(const char* type, const platform::Point& local, const platform::Point& stagePt,
                                 VelGestureEvent::Extra extra) {
  if (!ownerAlive()) return;
  // Gesture events bubble and cannot be cancelled. Ancestors of the owner receive them too, which
  // is why handleEvent checks the target.
  VelGestureEvent ev(type, true, false, local.x, local.y, stagePt.x, stagePt.y, 0, this, extra);
  owner->dispatchEvent(ev);
}

void VelGestureAgent::dispatch(const char* type, const TouchPoint& at, VelGestureEvent::Extra extra) {
  dispatchAt(type, platform::Point(at.lx, at.ly), platform::Point(at.sx, at.sy), extra);
}

void VelGestureAgent::startLongPress(const TouchPointPtr& p) {
  const auto ms = static_cast<int32_t>(longPressDelay * 1000);
  longPressTimer = TweenManager::timer(ms);
  // The timer's callback holds the flag weakly and tests it first, since the timer may finish
  // after the agent has gone. The captured sample supplies the position of the original press.
  std::weak_ptr<bool> alive = alive_;
  longPressTimer->doOnComplete([this, alive, p] {
    auto a = alive.lock();
    if (a && *a) sendLongPress(p);
  });
}

void VelGestureAgent::sendLongPress(const TouchPointPtr& p) {
  // The timer has run out: it is no longer ours to cancel.
  longPressTimer.reset();
  std::shared_ptr<bool> alive = alive_;
  if (p) dispatch(VelGestureEvent::GESTURE_LONG_PRESS, *p);
  // Back in READY, the rest of this press is ignored: its moves and its release do nothing until a
  // new press begins.
  if (*alive) setReady();
}

void VelGestureAgent::showOverlay() {
  platform::Stage* stage = ownerAlive() ? owner->stage() : nullptr;
  if (!stage) return;
  if (!overlay) {
    overlay = std::make_unique<platform::Sprite>();
    overlay->setName("overlay");
    overlay->graphics().beginFill(0xFFFFFF, 1.0 / 255);
    overlay->graphics().drawRect(0, 0, stage->stageWidth(), stage->stageHeight());
    overlay->graphics().endFill();
  }
  // Added last, the overlay lies above the stage's other children and receives the pointer in
  // place of what is under it.
  stage->addChild(overlay.get());
  for (const auto& name : listenEvents) overlay->addEventListener(name, handler);
}

bool VelGestureAgent::handleTouch(const std::string& type, const platform::MouseEvent& e, bool isPrimary, int32_t tid) {
  if (!ownerAlive()) return false;
  auto tp = std::make_shared<TouchPoint>(*owner, e, tid);
  const TouchPointPtr prev = isPrimary ? touch0 : touch1;
  // A dropped move does not replace the stored sample, so slow movement adds up. With a tolerance
  // of 8, positions 3 and 6 units away are dropped and one 9 units away passes, carrying the full
  // 9.
  if (type == VelGestureEvent::TOUCH_MOVE && prev && prev->distSqr(*tp) < moveToleSqr) return false;
  std::shared_ptr<bool> alive = alive_;
  const bool isBegin = type == VelGestureEvent::TOUCH_BEGIN;
  const bool isEnd = type == VelGestureEvent::TOUCH_END;
  const bool isMove = type == VelGestureEvent::TOUCH_MOVE;
  const bool isOut = type == VelGestureEvent::TOUCH_OUT;
  switch (state) {
    case READY:
      if (isPrimary && isBegin) {
        state = BEGIN;
        touch0 = tp;
        startLongPress(tp);
        // A new press stops a slide still running from an earlier swipe.
        stopTween();
        if (mode == GESTURE_CAPTURE) showOverlay();
        return true;
      }
      return false;
    case BEGIN:
      if (!isPrimary && isBegin) {
        state = TWO_FINGER_MOVE;
        touch1 = tp;
        cancelLongPress();
        return true;
      }
      // A release counts as a tap only while no move has passed the tolerance and the long press
      // has not fired, as either would have left this state.
      if (isPrimary && isEnd) {
        dispatch(VelGestureEvent::GESTURE_TAP, *tp);
        if (*alive) setReady();
        return true;
      }
      if (isPrimary && isMove) {
        panStep(tp);
        return true;
      }
      return false;
    case TWO_FINGER_MOVE:
      // Either finger lifting ends the gesture. The one still down is ignored until a new press.
      if (isEnd) {
        dispatch(VelGestureEvent::GESTURE_END, *tp);
        if (*alive) setReady();
        return true;
      }
      if (isMove) {
        twoTouchStep(tp, isPrimary);
        return true;
      }
      return false;
    case MOVE:
      if (!isPrimary && isBegin) {
        dispatch(VelGestureEvent::GESTURE_BEGIN, *tp);
        if (*alive) setTwoFingerMove(tp);
        return true;
      }
      if (isPrimary && isMove) {
        panStep(tp);
        return true;
      }
      if (isPrimary && isEnd) {
        // The swipe is worked out before setReady, which clears the samples it reads.
        swipeStep(tp);
        if (*alive) setReady();
        return true;
      }
      // Without an overlay, leaving the owner ends the pan as a release would. The target test
      // skips out events that bubble up from the owner's children; the cast makes both pointers
      // the same base type.
      if (isPrimary && isOut && mode != GESTURE_CAPTURE && e.target() == static_cast<platform::EventDispatcher*>(owner)) {
        swipeStep(tp);
        if (*alive) setReady();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void VelGestureAgent::panStep(const TouchPointPtr& tp) {
  // The offset covers one step, not the whole drag: from (100, 50) to (110, 45) gives (10, -5).
  // The new sample becomes touch0 only after the send, so listeners still see the previous one
  // there.
  platform::Point delta(tp->sx - (touch0 ? touch0->sx : tp->sx), tp->sy - (touch0 ? touch0->sy : tp->sy));
  std::shared_ptr<bool> alive = alive_;
  dispatch(VelGestureEvent::GESTURE_PAN, *tp, delta);
  if (*alive) setMove(tp);
}

void VelGestureAgent::twoTouchStep(const TouchPointPtr& tp, bool isPrimary) {
  // The finger that did not move is the fixed reference for both the scale and the angle.
  const TouchPointPtr other = isPrimary ? touch1 : touch0;
  const TouchPointPtr prev = isPrimary ? touch0 : touch1;
  if (!other || !prev) return;
  // The factor is relative to the previous step: a finger distance going from 100 to 150 gives
  // 1.5. A listener multiplies the factors up over the gesture, and likewise adds up the angles,
  // which are in radians.
  const double scale = platform::Point::distance(tp->spt, other->spt) / platform::Point::distance(prev->spt, other->spt);
  const double angle = std::atan2(tp->sy - other->sy, tp->sx - other->sx) - std::atan2(prev->sy - other->sy, prev->sx - other->sx);
  const platform::Point centre = platform::Point::interpolate(other->lpt, prev->lpt, 0.5);
  const platform::Point stageCentre = owner->localToGlobal(centre);
  std::shared_ptr<bool> alive = alive_;
  if (!(scale == 1)) dispatchAt(VelGestureEvent::GESTURE_PINCH, centre, stageCentre, scale);
  // The pinch listener may have destroyed the agent, so the rotation is sent only after this test.
  if (!*alive) return;
  if (!(angle == 0)) dispatchAt(VelGestureEvent::GESTURE_ROTATION, centre, stageCentre, angle);
  if (!*alive) return;
  (isPrimary ? touch0 : touch1) = tp;
}

void VelGestureAgent::swipeStep(const TouchPointPtr& tp) {
  if (!touch0) return;
  // A pointer that rested before release makes no swipe: its last accepted sample must be younger
  // than swipeTimeout. Zero or less turns this test off.
  if (!(swipeTimeout <= 0 || tp->time - touch0->time < swipeTimeout)) return;
  if (touchList.empty()) return;
  const TouchPointPtr first = touchList.front();
  TouchPointPtr oldest = first;
  // Walks back from the newest stored sample through those at most SWIPE_SAMPLE_TIME older. With
  // times 1.00, 0.90 and 0.75 the walk keeps 0.90 and stops at 0.75; the list runs newest first,
  // so nothing after that can qualify.
  for (const auto& s : touchList) {
    if (first->time - s->time <= SWIPE_SAMPLE_TIME) {
      oldest = s;
    } else {
      break;
    }
  }
  const double dx = first->sx - oldest->sx, dy = first->sy - oldest->sy, dt = first->time - oldest->time;
  // One sample (or samples at one instant) gives no velocity: no swipe.
  if (!(dt > 0)) return;
  // Stage units per second, scaled down: 20 units in 0.1 seconds is 200, and a ratio of 0.25
  // leaves 50. The direction is that of the sampled movement.
  const double speed = std::hypot(dx, dy) / dt * VELOCITY_RATIO;
  dispatch(VelGestureEvent::GESTURE_SWIPE, *tp, platform::Point::polar(speed, std::atan2(dy, dx)));
}

// --- Manipulation -------------------------------------------------------------------------

platform::Point VelGestureAgent::localOffset(const platform::DisplayObject& target, const platform::Point& offset) {
  const platform::DisplayObjectContainer* parent = target.parent();
  // The position is taken to the stage, shifted there and brought back, so the parent's scale and
  // rotation are accounted for. Under a parent scaled by 2, a stage offset of 10 comes back as 5.
  platform::Point p(target.x(), target.y());
  if (parent) p = parent->localToGlobal(p);
  p.offset(offset.x, offset.y);
  if (parent) p = parent->globalToLocal(p);
  p.offset(-target.x(), -target.y());
  return p;
}

platform::ListenerPtr VelGestureAgent::getHandler(int32_t flags) {
  // The listener is only made here; the caller adds it to the owner. It holds the agent by plain
  // pointer, so it must not be called once the agent is gone.
  return platform::makeListener([this, flags](platform::Event& e) {
    if (auto* g = dynamic_cast<VelGestureEvent*>(&e)) handleEvent(flags, *g);
  });
}

void VelGestureAgent::handleEvent(int32_t flags, const VelGestureEvent& e) {
  // Ignores gestures that bubble up from a child with an agent of its own; otherwise the owner
  // would move along with the child.
  if (!ownerAlive() || e.target() != static_cast<platform::EventDispatcher*>(owner)) return;
  platform::InteractiveObject& o = *owner;
  const platform::DisplayObjectContainer* parent = o.parent();
  const auto toGlobal = [parent](platform::Point p) { return parent ? parent->localToGlobal(p) : p; };
  const auto toLocal = [parent](platform::Point p) { return parent ? parent->globalToLocal(p) : p; };
  const std::string& type = e.type();
  if (type == VelGestureEvent::GESTURE_PAN) {
    const auto* d = std::get_if<platform::Point>(&e.extra);
    if (!d) return;
    const platform::Point off = localOffset(o, *d);
    if (flags & PAN_X) o.setX(o.x() + off.x);
    if (flags & PAN_Y) o.setY(o.y() + off.y);
  } else if (type == VelGestureEvent::GESTURE_PINCH || type == VelGestureEvent::GESTURE_ROTATION) {
    const auto* v = std::get_if<double>(&e.extra);
    if (!v) return;
    // The owner's origin is moved about the gesture centre, so the point between the fingers stays
    // in place. With the centre at (100, 100) and the origin at (140, 100), a factor of 1.5
    // stretches the distance from 40 to 60 and puts the origin at (160, 100).
    const platform::Point c(e.stageX, e.stageY);
    const platform::Point p = toGlobal(platform::Point(o.x(), o.y()));
    const platform::Point d = p.subtract(c);
    const double r = d.length();
    const double a0 = std::atan2(d.y, d.x);
    platform::Point q;
    if (type == VelGestureEvent::GESTURE_PINCH) {
      q = platform::Point::polar(r * *v, a0);
      o.setScaleX(o.scaleX() * *v);
      o.setScaleY(o.scaleY() * *v);
    } else {
      q = platform::Point::polar(r, a0 + *v);
      // The event carries radians while the display object's rotation is in degrees.
      o.setRotation(o.rotation() + *v * R2D);
    }
    q.offset(c.x, c.y);
    const platform::Point n = toLocal(q);
    o.setX(n.x);
    o.setY(n.y);
  } else if (type == VelGestureEvent::GESTURE_SWIPE) {
    const auto* vel = std::get_if<platform::Point>(&e.extra);
    if (!vel) return;
    // Distance is velocity times the slide time: 50 units per second over 2 seconds travels 100,
    // and the linear easing keeps that speed to the end.
    const platform::Point off = localOffset(o, platform::Point(vel->x * SWIPE_SCROLL_TIME, vel->y * SWIPE_SCROLL_TIME));
    startSlide(o.x() + off.x, o.y() + off.y, o, static_cast<int32_t>(SWIPE_SCROLL_TIME * 1000));
  }
}

void VelGestureAgent::startSlide(double endX, double endY, platform::DisplayObject& target, int32_t ms) {
  // A replaced slide is not cancelled: its updates follow the newest one, as they read the field.
  auto previous = tweener;
  tweener = std::make_shared<TweenFloat2>();
  std::weak_ptr<const bool> targetAlive = target.aliveToken();
  std::weak_ptr<bool> alive = alive_;
  platform::DisplayObject* t = &target;
  auto update = [this, alive, targetAlive, t] {
    auto a = alive.lock();
    // Besides both life flags, the field itself is tested: after stopTween it is empty, and a
    // replaced slide that is still running then moves nothing.
    if (!a || !*a || !tweener || !isAlive(targetAlive)) return;
    t->setX(tweener->value1);
    t->setY(tweener->value2);
  };
  tweener->doOnUpdate(update);
  tweener->tween(target.x(), endX, target.y(), endY, Easing::linear, ms);
  // Finished slides are dropped before the replaced one is added, so the list holds just those
  // that may still call back.
  std::erase_if(retired_, [](const auto& tw) { return !tw->active; });
  if (previous && previous->active) retired_.push_back(previous);
}

void VelGestureAgent::startTweenXY(platform::InteractiveObject& target, double duration, double x, double y) {
  // The duration is in seconds here and in milliseconds for the slide, so 0.5 becomes 500.
  startSlide(x, y, target, static_cast<int32_t>(duration * 1000));
}

void VelGestureAgent::stopTween() {
  if (tweener) {
    TweenManager::cancel(tweener.get());
    tweener.reset();
  }
}

// --- Input hooks --------------------------------------------------------------------------

void VelGestureAgent::installInputHooks() {
  kettrin::Input::gestureHooks.makeAgent = [](platform::InteractiveObject& root) -> std::shared_ptr<kettrin::GestureAgent> {
    return std::make_shared<VelGestureAgent>(root, GESTURE);
  };
  kettrin::Input::gestureHooks.swipeVelocity = [](const platform::Event& e, double& vx, double& vy) {
    // False leaves vx and vy untouched. The test looks at the payload and not at the event type,
    // and a pan carries a point as well, so the caller has to pass a swipe event to get a
    // velocity.
    const auto* g = dynamic_cast<const VelGestureEvent*>(&e);
    if (!g) return false;
    const auto* p = std::get_if<platform::Point>(&g->extra);
    if (!p) return false;
    vx = p->x;
    vy = p->y;
    return true;
  };
}
