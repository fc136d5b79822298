#pragma once
// On-screen analogue sticks driven by touches, or by the mouse without a touch device: a ring
// and a knob on the engine's root. While a press is tracked the knob follows it within the
// travel radius and the stick reports a distance 0..1 and a direction in degrees. Scripts
// address sticks by id through the statics.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace kettrin::models {

class Joystick : public std::enable_shared_from_this<Joystick> {
 public:
  platform::Point center;
  double outerRadius = 0;
  double innerRadius = 0;
  std::optional<platform::Rectangle> joystickBounds;
  int32_t joystickTouchID = -1;
  int32_t id = 0;
  double joystickDistance = 0;
  double joystickDirection = 0;
  double joystickDefaultDirection = 0;
  int32_t joystickType = 0;
  bool hideWhenReleased = false;
  std::unique_ptr<platform::Bitmap> outerImage;
  std::unique_ptr<platform::Bitmap> innerImage;
  double outerAlphaWhenReleased = 1;
  double outerAlphaWhenPressed = 1;
  double innerAlphaWhenReleased = 1;
  double innerAlphaWhenPressed = 1;
  bool isPressed = false;

  ~Joystick();

  static std::optional<std::map<int32_t, std::shared_ptr<Joystick>>> joystickMap;
  static int32_t fixedCenter;
  static int32_t showWherePressed;
  static int32_t viewOffsetX, viewOffsetY;
  static bool initialized;

  void start();
  void stop();
  void onBegin(int32_t touchId, double stageX, double stageY);
  void onMove(int32_t touchId, double stageX, double stageY);
  void onEnd(int32_t touchId);

  static void addJoystick(int32_t id, double x, double y, int32_t kind = 0, double regionX = 0, double regionY = 0,
                          double regionWidth = 0, double regionHeight = 0, bool hide = false);
  static void removeJoystick(int32_t id);
  static void setJoystickImage(int32_t id, bool outer, const std::string& name);
  // The asset of an image at the current asset scale.
  static std::string imagePath(const std::string& name, double assetScale);
  static double getJoystickDisDir(int32_t id, bool distance = true);
  static void setJoystickCenter(int32_t id, double x, double y);
  static double getJoystickCenter(int32_t id, bool x = true);
  static void setJoystickRadius(int32_t id, bool outer, double radius);
  static double getJoystickRadius(int32_t id, bool inner = true);
  static void alwaysHideRJ(int32_t id);
  static void setDefaultDirection(int32_t id, double direction);
  static bool isJoystickPressed(int32_t id);
  static void setTouchRegionForRJ(int32_t id, double x = 0, double y = 0, double width = 0, double height = 0);
  static double getTouchRegionPropertyForRJ(int32_t id, int32_t property);
  static void setJoystickAlpha(int32_t id, bool outer = true, double alpha = 1.0, bool released = true);
  static void resetStatics();
  static std::shared_ptr<Joystick> find(int32_t id);

 private:
  void placeKnob(double px, double py);
  void centreImages();
  void removeImages();
  // A stick that is gone stops listening.
  void detachListeners();

  const char* beginType() const;
  const char* moveType() const;
  const char* endType() const;

  bool usesTouch_ = false;
  platform::EventDispatcher* listenedStage_ = nullptr;
  std::weak_ptr<const bool> stageAlive_;
  platform::ListenerPtr down_, move_, up_;
};

}  // namespace kettrin::models
