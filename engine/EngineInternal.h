#pragma once
// Pieces of the engine shared by its files and its tests, not part of the scripts' API.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Input.h"
#include "physics/dynamics/KpDebugGraphics.h"
#include "platform/display/Graphics.h"

namespace physics {
class KpDebugDraw;
}

namespace kettrin {

class Engine;

// The actor pairs whose collision was dispatched in this step: actor ID to the IDs met. Emptied
// every step in place, keeping its storage.
struct CollisionPairMemo {
  std::unordered_map<int32_t, std::vector<int32_t>> pairs;

  bool contains(int32_t a, int32_t b) const {
    auto it = pairs.find(a);
    return it != pairs.end() && std::find(it->second.begin(), it->second.end(), b) != it->second.end();
  }
  void add(int32_t a, int32_t b) {
    std::vector<int32_t>& v = pairs[a];
    if (std::find(v.begin(), v.end(), b) == v.end()) v.push_back(b);
  }
  void clear() {
    for (auto& [id, met] : pairs) met.clear();
  }
  bool empty() const {
    return std::all_of(pairs.begin(), pairs.end(), [](const auto& e) { return e.second.empty(); });
  }
};

// The engine as input sees it.
class EngineInputHost : public InputHost {
 public:
  explicit EngineInputHost(Engine& engine) : engine_(engine) {}
  platform::Stage* stage() override;
  platform::InteractiveObject* root() override;
  bool keyPollOccurred() override;
  bool stepsInput() override { return true; }
  std::shared_ptr<ControlListeners> keyPressedListeners(const std::string& controlName) override;
  std::shared_ptr<KeyListeners> anyKeyPressedListeners() override;
  std::shared_ptr<KeyListeners> anyKeyReleasedListeners() override;
  std::shared_ptr<GamepadListeners> anyGamepadPressedListeners() override;
  std::shared_ptr<GamepadListeners> anyGamepadReleasedListeners() override;
  std::shared_ptr<SwipeListeners> swipedListeners() override;
  std::shared_ptr<TouchListeners> touchStartListeners() override;
  std::shared_ptr<TouchListeners> touchDragListeners() override;
  std::shared_ptr<TouchListeners> touchEndListeners() override;
  int32_t screenOffsetX() override;
  int32_t screenOffsetY() override;
  double screenScaleX() override;
  double screenScaleY() override;
  double assetScale() override;

 private:
  Engine& engine_;
};

std::unique_ptr<EngineInputHost> makeInputHost(Engine& engine);

// The physics debug renderer's drawing surface: the graphics of the engine's debug layer.
class DebugLayerGraphics : public physics::KpDebugGraphics {
 public:
  explicit DebugLayerGraphics(platform::Graphics& g) : g_(g) {}
  void clear() override { g_.clear(); }
  void lineStyle(double thickness, uint32_t color, double alpha) override { g_.lineStyle(thickness, color, alpha); }
  void moveTo(double x, double y) override { g_.moveTo(x, y); }
  void lineTo(double x, double y) override { g_.lineTo(x, y); }
  void beginFill(uint32_t color, double alpha) override { g_.beginFill(color, alpha); }
  void endFill() override { g_.endFill(); }
  void drawCircle(double x, double y, double radius) override { g_.drawCircle(x, y, radius); }

 private:
  platform::Graphics& g_;
};

namespace detail {
// Owner of the physics debug renderer that Engine::debugDrawer points at, and of its surface.
std::unique_ptr<physics::KpDebugDraw>& debugDrawerStore();
std::unique_ptr<DebugLayerGraphics>& debugGraphicsStore();
}  // namespace detail

}  // namespace kettrin
