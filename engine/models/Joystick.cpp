/*
 * Turns presses on the stage into stick readings. addJoystick builds a stick and its start()
 * subscribes it to the stage; press coordinates are divided by the screen scale, then onBegin
 * claims the stick for one press id, placeKnob computes distance and direction, and onEnd frees
 * it. The id-based statics find sticks through the shared joystickMap. Centres and image positions
 * leave out the view offset while presses and touch regions include it, so code that crosses
 * between the two adds or subtracts viewOffsetX and viewOffsetY.
 */
#include "engine/models/Joystick.h"

#include <cmath>

#include "engine/Input.h"
#include "platform/assets/Assets.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/runtime/Log.h"

namespace kettrin::models {

// Has no value before the first start() and after stop() or resetStatics(), so lookups go through
// find(), which treats that like an unknown id.
std::optional<std::map<int32_t, std::shared_ptr<Joystick>>> Joystick::joystickMap;
int32_t Joystick::fixedCenter = 0;
int32_t Joystick::showWherePressed = 1;
// Read from the host once, by the first start(), and kept until resetStatics().
int32_t Joystick::viewOffsetX = 0, Joystick::viewOffsetY = 0;
bool Joystick::initialized = false;

namespace {

// Without a host the scales fall back to 1, which leaves coordinates unchanged.
double assetScale() { return Input::host ? Input::host->assetScale() : 1; }
double screenScaleX() { return Input::host ? Input::host->screenScaleX() : 1; }
double screenScaleY() { return Input::host ? Input::host->screenScaleY() : 1; }
platform::DisplayObjectContainer* rootContainer() {
  return Input::host ? dynamic_cast<platform::DisplayObjectContainer*>(Input::host->root()) : nullptr;
}
// The token must still exist and hold true; either failing means the stage can no longer be used.
bool joystickAlive(const std::weak_ptr<const bool>& t) {
  auto p = t.lock();
  return p && *p;
}

}  // namespace

const char* Joystick::beginType() const { return usesTouch_ ? platform::TouchEvent::TOUCH_BEGIN : platform::MouseEvent::MOUSE_DOWN; }
const char* Joystick::moveType() const { return usesTouch_ ? platform::TouchEvent::TOUCH_MOVE : platform::MouseEvent::MOUSE_MOVE; }
const char* Joystick::endType() const { return usesTouch_ ? platform::TouchEvent::TOUCH_END : platform::MouseEvent::MOUSE_UP; }

Joystick::~Joystick() {
  detachListeners();
  removeImages();
}

// The event names come from usesTouch_, so that flag must keep the value it had when start()
// subscribed. Clearing listenedStage_ makes a second call, such as the destructor's after stop(),
// do nothing.
void Joystick::detachListeners() {
  if (listenedStage_ && joystickAlive(stageAlive_)) {
    listenedStage_->removeEventListener(beginType(), down_);
    listenedStage_->removeEventListener(moveType(), move_);
    listenedStage_->removeEventListener(endType(), up_);
  }
  listenedStage_ = nullptr;
}

void Joystick::removeImages() {
  for (auto* img : {outerImage.get(), innerImage.get()}) {
    if (img && img->parent()) img->parent()->removeChild(img);
  }
}

std::shared_ptr<Joystick> Joystick::find(int32_t id) {
  if (!joystickMap) return nullptr;
  auto it = joystickMap->find(id);
  return it == joystickMap->end() ? nullptr : it->second;
}

// Must run on a stick already owned by a shared_ptr, because the listeners reach it through
// weak_from_this(). Without a stage it returns early and the stick gets no events.
void Joystick::start() {
  if (!initialized) {
    initialized = true;
    joystickMap.emplace();
    viewOffsetX = Input::host ? Input::host->screenOffsetX() : 0;
    viewOffsetY = Input::host ? Input::host->screenOffsetY() : 0;
  }
  platform::Stage* stage = Input::host ? Input::host->stage() : nullptr;
  if (!stage) return;
  // The listeners hold only a weak reference, so a subscription never keeps a removed stick alive.
  std::weak_ptr<Joystick> self = weak_from_this();
  usesTouch_ = Input::touchSupported && Input::touchSupported();
  if (usesTouch_) {
    down_ = platform::makeListener([self](platform::Event& e) {
      auto j = self.lock();
      if (auto* t = dynamic_cast<platform::TouchEvent*>(&e); j && t) j->onBegin(t->touchPointID, t->stageX, t->stageY);
    });
    move_ = platform::makeListener([self](platform::Event& e) {
      auto j = self.lock();
      if (auto* t = dynamic_cast<platform::TouchEvent*>(&e); j && t) j->onMove(t->touchPointID, t->stageX, t->stageY);
    });
    up_ = platform::makeListener([self](platform::Event& e) {
      auto j = self.lock();
      if (auto* t = dynamic_cast<platform::TouchEvent*>(&e); j && t) j->onEnd(t->touchPointID);
    });
  } else {
    // Without touch events the mouse drives the stick, as press id 0.
    down_ = platform::makeListener([self](platform::Event& e) {
      auto j = self.lock();
      if (auto* m = dynamic_cast<platform::MouseEvent*>(&e); j && m) j->onBegin(0, m->stageX, m->stageY);
    });
    move_ = platform::makeListener([self](platform::Event& e) {
      auto j = self.lock();
      if (auto* m = dynamic_cast<platform::MouseEvent*>(&e); j && m) j->onMove(0, m->stageX, m->stageY);
    });
    // The release needs no coordinates, and onEnd drops it when press 0 does not hold the stick.
    up_ = platform::makeListener([self](platform::Event&) {
      if (auto j = self.lock()) j->onEnd(0);
    });
  }
  stage->addEventListener(beginType(), down_);
  stage->addEventListener(moveType(), move_);
  stage->addEventListener(endType(), up_);
  listenedStage_ = stage;
  // Kept beside the raw stage pointer so that detachListeners can tell whether the stage still
  // exists before touching it.
  stageAlive_ = stage->aliveToken();
}

// Drops the whole map, not just this stick. The map may hold the last reference to this object, so
// no member may be used after the reset.
void Joystick::stop() {
  detachListeners();
  joystickMap.reset();
}

void Joystick::centreImages() {
  if (outerImage) {
    outerImage->setX(center.x - outerImage->width() * 0.5);
    outerImage->setY(center.y - outerImage->height() * 0.5);
  }
  if (innerImage) {
    innerImage->setX(center.x - innerImage->width() * 0.5);
    innerImage->setY(center.y - innerImage->height() * 0.5);
  }
}

// Takes a press position that includes the view offset. The angle runs from the press to the
// centre, and adding 180 turns it round: with y growing downwards, a press below the centre gives
// 90, left 180, above 270 and right about 360.
void Joystick::placeKnob(double px, double py) {
  const double dx = (center.x + viewOffsetX) - px;
  const double dy = (center.y + viewOffsetY) - py;
  const double angle = std::atan2(dy, dx);
  const double direction = angle * 180 / 3.1415926535 + 180;
  const double dist = std::sqrt(dy * dy + dx * dx);
  const double travel = outerRadius - innerRadius;
  double kx, ky, reported;
  // Beyond the travel radius the knob stops on the circle, in the direction of the press. With
  // travel 40 and a press 30 right and 40 below the centre, the distance is 50, so the knob sits
  // 24 right and 32 below and the stick reports 1. A press 20 away would report 0.5.
  if (dist > travel) {
    kx = center.x - std::cos(angle) * travel;
    ky = center.y - std::sin(angle) * travel;
    reported = travel / travel;
  } else {
    kx = px - viewOffsetX;
    ky = py - viewOffsetY;
    reported = dist / travel;
  }
  if (innerImage) {
    innerImage->setX(kx - innerImage->width() * 0.5);
    innerImage->setY(ky - innerImage->height() * 0.5);
  }
  joystickDistance = reported;
  joystickDirection = direction;
}

void Joystick::onBegin(int32_t touchId, double stageX, double stageY) {
  // The first press keeps the stick until it ends; -1 means that no press holds it.
  if (joystickTouchID != -1) return;
  const double px = stageX / screenScaleX();
  const double py = stageY / screenScaleY();
  // A fixed stick accepts presses up to outerRadius from its centre and moves the knob at once, so
  // it can report a distance before any move event.
  if (joystickType == fixedCenter) {
    const double dx = (center.x + viewOffsetX) - px;
    const double dy = (center.y + viewOffsetY) - py;
    if (std::sqrt(dy * dy + dx * dx) > outerRadius) return;
    placeKnob(px, py);
  } else if (joystickType == showWherePressed) {
    // The bounds already include the view offset, so the raw press is tested against them, edges
    // included. The centre then jumps to the press, which leaves the distance at 0 until the first
    // move.
    if (!joystickBounds) return;
    const auto& r = *joystickBounds;
    if (!(r.x <= px && px <= r.x + r.width && r.y <= py && py <= r.y + r.height)) return;
    center.x = px - viewOffsetX;
    center.y = py - viewOffsetY;
    centreImages();
    if (hideWhenReleased) {
      if (outerImage) outerImage->setVisible(true);
      if (innerImage) innerImage->setVisible(true);
    }
  } else {
    return;
  }
  // Reached only by an accepted press; the returns above leave the stick free for another one.
  joystickTouchID = touchId;
  if (outerImage) outerImage->setAlpha(outerAlphaWhenPressed);
  if (innerImage) innerImage->setAlpha(innerAlphaWhenPressed);
  isPressed = true;
}

void Joystick::onMove(int32_t touchId, double stageX, double stageY) {
  // Also filters mouse moves without a button press, since those carry id 0 while a free stick
  // holds -1.
  if (touchId != joystickTouchID) return;
  placeKnob(stageX / screenScaleX(), stageY / screenScaleY());
}

void Joystick::onEnd(int32_t touchId) {
  if (touchId != joystickTouchID) return;
  joystickTouchID = -1;
  isPressed = false;
  if (outerImage) outerImage->setAlpha(outerAlphaWhenReleased);
  if (innerImage) innerImage->setAlpha(innerAlphaWhenReleased);
  // Reads the centre back from the ring's top-left corner, which matches the drawn centre while
  // outerRadius is half the ring's width. A stick that jumped to a press therefore stays there
  // after release.
  if (outerImage) {
    center.x = outerImage->x() + outerRadius;
    center.y = outerImage->y() + outerRadius;
  }
  if (innerImage) {
    innerImage->setX(center.x - innerImage->width() * 0.5);
    innerImage->setY(center.y - innerImage->height() * 0.5);
  }
  if (hideWhenReleased) {
    if (outerImage) outerImage->setVisible(false);
    if (innerImage) innerImage->setVisible(false);
  }
  joystickDistance = 0;
  joystickDirection = joystickDefaultDirection;
}

// The scale is compared exactly, and any value other than 1, 1.5 or 2 selects the @4x asset, so 3
// does too.
std::string Joystick::imagePath(const std::string& name, double scale) {
  if (scale == 1) return "assets/data/" + name + ".png";
  if (scale == 1.5) return "assets/data/" + name + "@1.5x.png";
  if (scale == 2) return "assets/data/" + name + "@2x.png";
  return "assets/data/" + name + "@4x.png";
}

void Joystick::setJoystickImage(int32_t id, bool outer, const std::string& name) {
  auto j = find(id);
  if (!j) return;
  const std::string path = imagePath(name, assetScale());
  auto data = platform::Assets::getBitmapData(path);
  if (!data) KLOG_ERROR("Missing joystick image: " + path);
  auto image = std::make_unique<platform::Bitmap>(data);
  auto& slot = outer ? j->outerImage : j->innerImage;
  // The old bitmap must leave its parent before the slot is overwritten, because the assignment
  // destroys it and the parent was given only a raw pointer.
  if (slot && slot->parent()) slot->parent()->removeChild(slot.get());
  slot = std::move(image);
  slot->setX(j->center.x - slot->width() * 0.5);
  slot->setY(j->center.y - slot->height() * 0.5);
  if (auto* root = rootContainer()) root->addChild(slot.get());
  // The inner radius is derived from the outer one, so the ring has to be set before the knob. A
  // ring 200 wide gives outerRadius 100; a knob 80 wide then gives innerRadius 60, leaving a
  // travel of 40, half the knob's width.
  if (outer) {
    j->outerRadius = slot->width() * 0.5;
  } else {
    j->innerRadius = j->outerRadius - slot->width() * 0.5;
  }
}

void Joystick::addJoystick(int32_t id, double x, double y, int32_t kind, double regionX, double regionY,
                           double regionWidth, double regionHeight, bool hide) {
  // Reusing an id replaces the old stick, whose images are taken off the display first.
  if (joystickMap && joystickMap->count(id)) removeJoystick(id);
  auto j = std::make_shared<Joystick>();
  j->start();
  // start() creates the map only while initialized is false. After stop() the flag is still true
  // but the map is gone, so it is made again here.
  if (!joystickMap) joystickMap.emplace();
  const double scale = assetScale();
  j->id = id;
  j->joystickTouchID = -1;
  j->joystickDefaultDirection = j->joystickDirection = j->joystickDistance = 0;
  j->joystickType = kind;
  j->center = platform::Point(x * scale, y * scale);
  (*joystickMap)[id] = j;
  // setJoystickImage finds the stick by id, so the stick must be in the map by now.
  setJoystickImage(id, true, "outer-joystick");
  setJoystickImage(id, false, "inner-joystick");
  j->outerAlphaWhenReleased = j->outerAlphaWhenPressed = j->innerAlphaWhenReleased = j->innerAlphaWhenPressed = 1.0;
  // Only this kind gets bounds. With scale 2 and a view offset of 10, a regionX of 50 becomes 110
  // and a width of 100 becomes 200.
  if (kind == showWherePressed)
    j->joystickBounds = platform::Rectangle(viewOffsetX + regionX * scale, viewOffsetY + regionY * scale,
                                            regionWidth * scale, regionHeight * scale);
  if (hide) {
    j->hideWhenReleased = true;
    j->outerImage->setVisible(false);
    j->innerImage->setVisible(false);
  }
}

// The local reference keeps the stick alive past the erase; its destructor then detaches the
// listeners once no other owner is left.
void Joystick::removeJoystick(int32_t id) {
  auto j = find(id);
  if (!j) return;
  joystickMap->erase(id);
  j->removeImages();
}

double Joystick::getJoystickDisDir(int32_t id, bool distance) {
  auto j = find(id);
  if (!j) return 0;
  return distance ? j->joystickDistance : j->joystickDirection;
}

// Takes unscaled units, as addJoystick does, and moves both images; the touch region stays where
// it was.
void Joystick::setJoystickCenter(int32_t id, double x, double y) {
  auto j = find(id);
  if (!j) return;
  j->center = platform::Point(x * assetScale(), y * assetScale());
  j->centreImages();
}

double Joystick::getJoystickCenter(int32_t id, bool x) {
  auto j = find(id);
  if (!j) return 0;
  return (x ? j->center.x : j->center.y) / assetScale();
}

// Changes the press and travel geometry but not the image. A later setJoystickImage for the same
// part computes the radius afresh.
void Joystick::setJoystickRadius(int32_t id, bool outer, double radius) {
  auto j = find(id);
  if (!j) return;
  (outer ? j->outerRadius : j->innerRadius) = radius * assetScale();
}

double Joystick::getJoystickRadius(int32_t id, bool inner) {
  auto j = find(id);
  if (!j) return 0;
  return (inner ? j->innerRadius : j->outerRadius) / assetScale();
}

// Hides the images at once; a press shows them again only in the showWherePressed branch of
// onBegin.
void Joystick::alwaysHideRJ(int32_t id) {
  auto j = find(id);
  if (!j) return;
  j->hideWhenReleased = true;
  if (j->outerImage) j->outerImage->setVisible(false);
  if (j->innerImage) j->innerImage->setVisible(false);
}

// Also overwrites the current direction, so a held stick reports the default until its next move.
void Joystick::setDefaultDirection(int32_t id, double direction) {
  auto j = find(id);
  if (!j) return;
  j->joystickDefaultDirection = direction;
  j->joystickDirection = direction;
}

bool Joystick::isJoystickPressed(int32_t id) {
  auto j = find(id);
  return j && j->isPressed;
}

// Converts the region as addJoystick does; sticks of another kind ignore the call.
void Joystick::setTouchRegionForRJ(int32_t id, double x, double y, double width, double height) {
  auto j = find(id);
  if (!j || j->joystickType != showWherePressed) return;
  const double s = assetScale();
  j->joystickBounds = platform::Rectangle(viewOffsetX + x * s, viewOffsetY + y * s, width * s, height * s);
}

double Joystick::getTouchRegionPropertyForRJ(int32_t id, int32_t property) {
  auto j = find(id);
  if (!j || j->joystickType != showWherePressed || !j->joystickBounds) return 0;
  const auto& r = *j->joystickBounds;
  switch (property) {
    case 1: return r.x - viewOffsetX;
    case 2: return r.y - viewOffsetY;
    case 3: return r.width / assetScale();
    default: return r.height / assetScale();
  }
}

// A released alpha is applied to the image immediately, while a pressed alpha is only stored until
// the next accepted press.
void Joystick::setJoystickAlpha(int32_t id, bool outer, double alpha, bool released) {
  auto j = find(id);
  if (!j) return;
  if (outer) {
    if (released) {
      j->outerAlphaWhenReleased = alpha;
      if (j->outerImage) j->outerImage->setAlpha(alpha);
    } else {
      j->outerAlphaWhenPressed = alpha;
    }
  } else {
    if (released) {
      j->innerAlphaWhenReleased = alpha;
      if (j->innerImage) j->innerImage->setAlpha(alpha);
    } else {
      j->innerAlphaWhenPressed = alpha;
    }
  }
}

// Dropping the map destroys the sticks nobody else holds, which detaches them from a living stage.
// Clearing initialized makes the next start() read the view offsets again.
void Joystick::resetStatics() {
  joystickMap.reset();
  fixedCenter = 0;
  showWherePressed = 1;
  viewOffsetY = 0;
  viewOffsetX = 0;
  initialized = false;
}

}  // namespace kettrin::models
