#pragma once
// Events of the display list. A target gets the event first; a bubbling event then goes to
// each ancestor up to the stage. There is no capture phase and no stopping.
#include <string>

namespace platform {

class EventDispatcher;

class Event {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* FULLSCREEN = "fullScreen";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* COMPLETE = "complete";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  // The object the event was dispatched to, and the one whose listeners run now.
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  // Only a cancelable event can be prevented.
  void preventDefault() {
    if (cancelable_) prevented_ = true;
  }
  bool isDefaultPrevented() const { return prevented_; }

 private:
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_;
  bool cancelable_;
  bool prevented_ = false;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
};

}  // namespace platform
