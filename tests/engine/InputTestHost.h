/*
 * Answers input code's questions about the engine from public fields that a test sets directly.
 * The stage and root sprite are real platform objects, so events sent through the stage reach
 * whatever listens there, and images added to the root can be looked up among its children. The
 * constructor joins the two and the destructor parts them again. A test points Input::host at an
 * instance and must clear that pointer before the instance goes away.
 */
#pragma once
// A stand-in for the engine as input sees it: a headless stage with a root sprite, the
// listener lists and a settable poll flag, screen offset and scales.
#include <map>
#include <memory>
#include <string>

#include "engine/Input.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

struct FakeInputHost : kettrin::InputHost {
  platform::Stage stageObj{1136, 640};
  platform::Sprite rootObj;
  bool poll = false;
  int32_t offX = 0, offY = 0;
  double scaleX = 1, scaleY = 1, scale = 1;
  // Filled by the test. A control name without an entry gives null, not an empty list.
  std::map<std::string, std::shared_ptr<kettrin::ControlListeners>> controlLists;
  std::shared_ptr<kettrin::KeyListeners> anyKeyDown = kettrin::KeyListeners::create();
  std::shared_ptr<kettrin::KeyListeners> anyKeyUp = kettrin::KeyListeners::create();
  std::shared_ptr<kettrin::GamepadListeners> padDown = kettrin::GamepadListeners::create();
  std::shared_ptr<kettrin::GamepadListeners> padUp = kettrin::GamepadListeners::create();
  std::shared_ptr<kettrin::SwipeListeners> swiped = kettrin::SwipeListeners::create();

  FakeInputHost() { stageObj.addChild(&rootObj); }
  ~FakeInputHost() override {
    // This runs while both members are still alive. rootObj is declared after stageObj and so is
    // destroyed first, which must not happen while it is still the stage's child. The parent check
    // covers a test that has already detached it.
    if (rootObj.parent()) stageObj.removeChild(&rootObj);
  }

  platform::Stage* stage() override { return &stageObj; }
  platform::InteractiveObject* root() override { return &rootObj; }
  bool keyPollOccurred() override { return poll; }
  std::shared_ptr<kettrin::ControlListeners> keyPressedListeners(const std::string& n) override {
    // find, unlike operator[], adds no entry for a name that is only asked about.
    auto it = controlLists.find(n);
    return it == controlLists.end() ? nullptr : it->second;
  }
  std::shared_ptr<kettrin::KeyListeners> anyKeyPressedListeners() override { return anyKeyDown; }
  std::shared_ptr<kettrin::KeyListeners> anyKeyReleasedListeners() override { return anyKeyUp; }
  std::shared_ptr<kettrin::GamepadListeners> anyGamepadPressedListeners() override { return padDown; }
  std::shared_ptr<kettrin::GamepadListeners> anyGamepadReleasedListeners() override { return padUp; }
  std::shared_ptr<kettrin::SwipeListeners> swipedListeners() override { return swiped; }
  int32_t screenOffsetX() override { return offX; }
  int32_t screenOffsetY() override { return offY; }
  double screenScaleX() override { return scaleX; }
  double screenScaleY() override { return scaleY; }
  double assetScale() override { return scale; }
};
