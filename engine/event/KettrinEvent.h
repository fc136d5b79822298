/*
 * A plain value record that EventMaster holds by shared pointer in one list per service kind, and
 * that a NativeListener selects by that kind plus the type code.
 */
#pragma once
// One event of a platform service (ads, the achievements service, the on-screen keyboard):
// a type code and a payload text.
#include <cstdint>
#include <string>

namespace kettrin::event {

class KettrinEvent {
 public:
  // The hundreds digit equals the EventMaster key for the same service: 1 for ads, 3 for the
  // achievements service, 4 for the keyboard.
  static constexpr int32_t AD_USER_OPEN = 100;
  static constexpr int32_t AD_USER_CLOSE = 101;
  static constexpr int32_t AD_LOADED = 102;
  static constexpr int32_t AD_FAILED = 103;
  static constexpr int32_t AD_CLICKED = 104;
  // Each full-ad code is its plain counterpart plus 5, as in 102 and 107 for loaded.
  static constexpr int32_t FULL_AD_USER_OPEN = 105;
  static constexpr int32_t FULL_AD_USER_CLOSE = 106;
  static constexpr int32_t FULL_AD_LOADED = 107;
  static constexpr int32_t FULL_AD_FAILED = 108;
  static constexpr int32_t FULL_AD_CLICKED = 109;
  static constexpr int32_t GAME_CENTER_READY = 300;
  static constexpr int32_t GAME_CENTER_SCORE = 301;
  static constexpr int32_t GAME_CENTER_ACHIEVEMENT = 302;
  static constexpr int32_t GAME_CENTER_ACHIEVEMENT_RESET = 303;
  // Each failure code is its success code plus 4, as in 301 and 305 for scores.
  static constexpr int32_t GAME_CENTER_READY_FAIL = 304;
  static constexpr int32_t GAME_CENTER_SCORE_FAIL = 305;
  static constexpr int32_t GAME_CENTER_ACHIEVEMENT_FAIL = 306;
  static constexpr int32_t GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
  static constexpr int32_t KEYBOARD_EVENT = 400;
  static constexpr int32_t KEYBOARD_DONE = 401;
  static constexpr int32_t KEYBOARD_SHOW = 402;
  static constexpr int32_t KEYBOARD_HIDE = 403;

  // The type is stored unchecked, so a code outside the constants above is accepted too.
  explicit KettrinEvent(int32_t type, std::string data1 = "") : type(type), data1(std::move(data1)) {}

  int32_t type;
  // An event made without a text holds an empty string, indistinguishable from one given an empty
  // text.
  std::string data1;
};

}  // namespace kettrin::event
