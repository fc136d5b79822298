#pragma once
// A gesture recogniser on one interactive display object (its owner). It watches the owner's
// mouse events and dispatches VelGestureEvents on the owner: in TOUCH_POINT mode a one-to-one
// translation of each pointer event; in the gesture modes tap, long press, pan and swipe of
// one pointer and begin, pinch, rotation and end of two. GESTURE_CAPTURE puts a nearly
// transparent overlay over the stage while a gesture runs, so drags outside the owner still
// arrive. Long presses and inertia slides run on the engine's tweens.
//
// It also carries a ready-made listener (getHandler) that moves, scales and turns the owner
// by its own gesture events and slides it on after a swipe.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/VelGestureEvent.h"
#include "engine/Input.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "engine/utils/motion/TweenTimer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/geom/Point.h"
#include "platform/runtime/OrderedMap.h"

class VelGestureAgent : public kettrin::GestureAgent {
 public:
  // One sample of one pointer.
  struct TouchPoint {
    TouchPoint(platform::InteractiveObject& owner, const platform::MouseEvent& e, int32_t tid);
    // Squared stage distance to p.
    double distSqr(const TouchPoint& p) const;
    int32_t tid;
    double lx, ly, sx, sy;
    platform::Point lpt, spt;
    double time;  // seconds
  };
  using TouchPointPtr = std::shared_ptr<TouchPoint>;

  static constexpr int32_t TOUCH_POINT = 1, GESTURE = 2, GESTURE_CAPTURE = 3;
  static constexpr int32_t PAN_X = 1, PAN_Y = 2, PAN_XY = 3;
  static constexpr int32_t READY = 0, BEGIN = 1, TWO_FINGER_MOVE = 2, MOVE = 4;
  static constexpr double R2D = 57.29577951308232;
  static constexpr double SWIPE_SCROLL_TIME = 2.0;
  static constexpr double SWIPE_SAMPLE_TIME = 0.2;
  static constexpr double VELOCITY_RATIO = 0.25;

  static const std::vector<std::string>& touchEvents();
  static const std::vector<std::string>& mouseEvents();
  static const std::vector<std::string>& geTouchEvents();
  static const std::vector<std::string>& geMouseEvents();
  static const std::vector<std::string>& MAP();
  // Raw event name to touch-point event type.
  static const platform::OrderedMap<std::string>& typeMap();
  static platform::OrderedMap<std::string> initTypeMap();

  // Shared by every agent for the whole run: the squared move tolerance, from the stage's
  // diagonal at the first initialisation.
  static bool initialized;
  static double moveToleSqr;
  static void init(platform::InteractiveObject* owner = nullptr);
  // Touch events with at least two touch points.
  static bool get_multitouchSupported();

  explicit VelGestureAgent(platform::InteractiveObject& owner, int32_t mode = GESTURE);
  ~VelGestureAgent() override;
  VelGestureAgent(const VelGestureAgent&) = delete;
  VelGestureAgent& operator=(const VelGestureAgent&) = delete;

  void detach() override;
  // One step of the state machine; true when the input was taken.
  bool handleTouch(const std::string& type, const platform::MouseEvent& e, bool isPrimary, int32_t tid);
  void onMouse(const platform::MouseEvent& e);
  void convertMouse(const platform::MouseEvent& e);
  // Touch input, for a caller that subscribes these on the owner.
  void onTouch(const platform::TouchEvent& e);
  void convertTouch(const platform::TouchEvent& e);
  static platform::MouseEvent touchToMouse(const platform::TouchEvent& e);
  void sendLongPress(const TouchPointPtr& p);
  void setReady();
  void setMove(const TouchPointPtr& p);
  void setTwoFingerMove(const TouchPointPtr& p);
  void cancelLongPress();

  // The manipulation listener: applies this agent's gesture events to the owner.
  platform::ListenerPtr getHandler(int32_t flags = PAN_XY);
  void handleEvent(int32_t flags, const VelGestureEvent& e);
  void startTweenXY(platform::InteractiveObject& target, double duration, double x, double y);
  void stopTween();
  // The movement in target's parent coordinates matching `offset` on the stage.
  static platform::Point localOffset(const platform::DisplayObject& target, const platform::Point& offset);

  // Lets the engine's input make an agent on its root and read swipe velocities.
  static void installInputHooks();

  int32_t mode;
  double longPressDelay = 1.0;
  double swipeTimeout = 0.1;
  platform::InteractiveObject* owner = nullptr;
  TouchPointPtr touch0;
  TouchPointPtr touch1;
  std::deque<TouchPointPtr> touchList;  // newest first
  std::vector<std::string> listenEvents;
  platform::ListenerPtr handler;
  std::shared_ptr<kettrin::utils::motion::TweenTimer> longPressTimer;
  std::shared_ptr<kettrin::utils::motion::TweenFloat2> tweener;
  std::unique_ptr<platform::Sprite> overlay;
  int32_t state = READY;

 private:
  void dispatch(const char* type, const TouchPoint& at, VelGestureEvent::Extra extra = {});
  void dispatchAt(const char* type, const platform::Point& local, const platform::Point& stagePt,
                  VelGestureEvent::Extra extra);
  void panStep(const TouchPointPtr& tp);
  void twoTouchStep(const TouchPointPtr& tp, bool isPrimary);
  void swipeStep(const TouchPointPtr& tp);
  void startLongPress(const TouchPointPtr& p);
  void showOverlay();
  bool ownerAlive() const;
  void startSlide(double endX, double endY, platform::DisplayObject& target, int32_t ms);

  std::weak_ptr<const bool> ownerAlive_;
  platform::ListenerPtr resizeListener_;
  platform::Stage* resizeStage_ = nullptr;
  std::weak_ptr<const bool> resizeStageAlive_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Slides replaced without being cancelled run on (following the newest) until they end.
  std::vector<std::shared_ptr<kettrin::utils::motion::TweenFloat2>> retired_;
};
