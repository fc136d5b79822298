#pragma once
// The events of the gesture recogniser, dispatched on the object it watches: one-to-one
// translations of pointer events (TOUCH_...) and recognised gestures (GESTURE_...).
#include <cstdint>
#include <string>
#include <variant>

#include "platform/events/Event.h"
#include "platform/geom/Point.h"

class VelGestureAgent;

class VelGestureEvent : public platform::Event {
 public:
  // Absent, a number (pinch ratio, rotation angle) or a point (pan displacement, swipe velocity).
  using Extra = std::variant<std::monostate, double, platform::Point>;

  static constexpr const char* TOUCH_BEGIN = "vel_touch_begin";
  static constexpr const char* TOUCH_END = "vel_touch_end";
  static constexpr const char* TOUCH_MOVE = "vel_touch_move";
  static constexpr const char* TOUCH_OVER = "vel_touch_over";
  static constexpr const char* TOUCH_OUT = "vel_touch_out";
  static constexpr const char* TOUCH_ROLL_OVER = "vel_touch_roll_over";
  static constexpr const char* TOUCH_ROLL_OUT = "vel_touch_roll_in";
  static constexpr const char* TOUCH_TAP = "vel_touch_tap";
  static constexpr const char* GESTURE_TAP = "vel_gesture_tap";
  static constexpr const char* GESTURE_LONG_PRESS = "vel_gesture_long_press";
  static constexpr const char* GESTURE_PAN = "vel_gesture_pan";
  static constexpr const char* GESTURE_SWIPE = "vel_gesture_swipe";
  static constexpr const char* GESTURE_BEGIN = "vel_gesture_begin";
  static constexpr const char* GESTURE_PINCH = "vel_gesture_pinch";
  static constexpr const char* GESTURE_ROTATION = "vel_gesture_rotation";
  static constexpr const char* GESTURE_END = "vel_gesture_end";

  VelGestureEvent(std::string type, bool bubbles = true, bool cancelable = false, double localX = 0,
                  double localY = 0, double stageX = 0, double stageY = 0, int32_t touchPointID = 0,
                  VelGestureAgent* agent = nullptr, Extra extra = {})
      : Event(std::move(type), bubbles, cancelable),
        localX(localX),
        localY(localY),
        stageX(stageX),
        stageY(stageY),
        touchPointID(touchPointID),
        agent(agent),
        extra(extra) {}

  double localX;
  double localY;
  double stageX;
  double stageY;
  int32_t touchPointID;
  VelGestureAgent* agent;
  Extra extra;

  // "type(id): local=(x,y), stage=(x,y), extra=..." with numbers as %.15g writes them.
  std::string toString() const;
};
