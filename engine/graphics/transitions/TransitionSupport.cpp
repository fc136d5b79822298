/*
 * Gives the transitions their screen size, access to the engine's transition layer, pictures of
 * the scene and random numbers, and registers the Transition base for access by name. The layer
 * and scene helpers do nothing when there is no engine.
 */
#include "engine/graphics/transitions/TransitionSupport.h"

#include "engine/graphics/transitions/Transition.h"

#include <random>

#include "engine/Engine.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace kettrin::graphics::transitions::support {

double screenW() { return Engine::screenWidth * Engine::SCALE; }
double screenH() { return Engine::screenHeight * Engine::SCALE; }

platform::Sprite* layer() { return Engine::engine ? Engine::engine->transitionLayer.get() : nullptr; }

void addToLayer(platform::DisplayObject* object) {
  if (platform::Sprite* l = layer(); l && object) l->addChild(object);
}

void removeFromLayer(platform::DisplayObject* object) {
  platform::Sprite* l = layer();
  // The parent check lets callers remove a shape that was never added or has already been taken
  // off.
  if (l && object && object->parent() == l) l->removeChild(object);
}

std::shared_ptr<platform::BitmapData> screenBitmap() {
  // Truncates to whole pixels but keeps at least 1, so a screen size of 0 still gives a 1 x 1
  // bitmap.
  const int w = std::max(1, static_cast<int>(screenW()));
  const int h = std::max(1, static_cast<int>(screenH()));
  return std::make_shared<platform::BitmapData>(w, h);
}

void drawScene(platform::BitmapData& target) {
  if (!Engine::engine) return;
  // The colour layer is the background and must be drawn before master, or it would cover the
  // scene.
  if (Engine::engine->colorLayer) target.draw(*Engine::engine->colorLayer);
  if (Engine::engine->master) target.draw(*Engine::engine->master);
}

double random() {
  // Seeded once, on the first call, and then shared by later calls.
  static std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace kettrin::graphics::transitions::support

namespace kettrin::graphics::transitions {

KETTRIN_REGISTER(Transition, "com.kettrin.graphics.transitions.Transition", ::platform::NoBase) {
  c.field("duration", &Transition::duration);
  c.field("direction", &Transition::direction);
  c.field("active", &Transition::active);
  c.field("complete", &Transition::complete);
  c.method("isActive", &Transition::isActive);
  c.method("isComplete", &Transition::isComplete);
  c.method("getDuration", &Transition::getDuration);
}

}  // namespace kettrin::graphics::transitions
