// The static scripting interface's scene transitions: factories of transitions that
// switchScene and reloadCurrentScene run.
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RevealTransitions.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace kettrin::behavior {

using namespace graphics::transitions;

namespace {

// Used for both the Out and the In bubbles, so a pair made for one scene change has the same count
// on each side.
constexpr int kBubbles = 50;
constexpr int kBlinds = 10;
// The pixelize factories pass these two in opposite orders: Out gives 1 then 15, In gives 15 then
// 1.
constexpr int kSmallestCell = 1;
constexpr int kLargestCell = 15;

// Only an absent colour becomes the default. A given 0 is a present value and is kept, because
// value_or tests presence and not the number.
int64_t colorOf(std::optional<int64_t> color) { return color.value_or(Script::DEFAULT_TRANSITION_COLOR); }

}  // namespace

// Only builds the transition. Nothing here hands it to the engine, so it has no effect until the
// caller passes it on.
Script::TransitionPtr Script::createFadeOut(double duration, std::optional<int64_t> color) {
  return std::make_shared<FadeOutTransition>(duration, colorOf(color));
}

Script::TransitionPtr Script::createFadeIn(double duration, std::optional<int64_t> color) {
  return std::make_shared<FadeInTransition>(duration, colorOf(color));
}

// The root is looked up when the transition is made, not when it runs. Without an engine the
// transition is still made, with a null root.
Script::TransitionPtr Script::createCrossfadeTransition(double duration) {
  return std::make_shared<CrossfadeTransition>(engine != nullptr ? engine->root : nullptr, duration);
}

// Circle, bubbles, blinds and rectangle each have one class for both directions, chosen by the
// first argument; the fades have a class per direction instead.
Script::TransitionPtr Script::createCircleOut(double duration, std::optional<int64_t> color) {
  return std::make_shared<CircleTransition>(Transition::OUT, duration, colorOf(color));
}

Script::TransitionPtr Script::createCircleIn(double duration, std::optional<int64_t> color) {
  return std::make_shared<CircleTransition>(Transition::IN, duration, colorOf(color));
}

// The count stands before the colour. Both are integers, so swapping them would still compile.
Script::TransitionPtr Script::createBubblesOut(double duration, std::optional<int64_t> color) {
  return std::make_shared<BubblesTransition>(Transition::OUT, duration, kBubbles, colorOf(color));
}

Script::TransitionPtr Script::createBubblesIn(double duration, std::optional<int64_t> color) {
  return std::make_shared<BubblesTransition>(Transition::IN, duration, kBubbles, colorOf(color));
}

Script::TransitionPtr Script::createBlindsOut(double duration, std::optional<int64_t> color) {
  return std::make_shared<BlindsTransition>(Transition::OUT, duration, kBlinds, colorOf(color));
}

Script::TransitionPtr Script::createBlindsIn(double duration, std::optional<int64_t> color) {
  return std::make_shared<BlindsTransition>(Transition::IN, duration, kBlinds, colorOf(color));
}

Script::TransitionPtr Script::createRectangleOut(double duration, std::optional<int64_t> color) {
  return std::make_shared<RectangleTransition>(Transition::OUT, duration, colorOf(color));
}

Script::TransitionPtr Script::createRectangleIn(double duration, std::optional<int64_t> color) {
  return std::make_shared<RectangleTransition>(Transition::IN, duration, colorOf(color));
}

// The colour is accepted so that the call has the same form as the other Out factories, but it is
// unnamed and ignored.
Script::TransitionPtr Script::createPixelizeOut(double duration, std::optional<int64_t>) {
  return std::make_shared<PixelizeTransition>(duration, kSmallestCell, kLargestCell);
}

Script::TransitionPtr Script::createPixelizeIn(double duration, std::optional<int64_t>) {
  return std::make_shared<PixelizeTransition>(duration, kLargestCell, kSmallestCell);
}

// The two layers are borrowed from the engine through plain pointers, so this call takes no
// ownership of them; both are null without an engine. The direction text goes on unchecked.
Script::SlidePtr Script::createSlideTransition(double duration, const std::string& direction) {
  platform::DisplayObject* scene = engine != nullptr ? engine->master.get() : nullptr;
  platform::DisplayObject* colour = engine != nullptr ? engine->colorLayer.get() : nullptr;
  return std::make_shared<SlideTransition>(scene, colour, duration, direction);
}

// This and the three wrappers below only fix the direction, which leaves the layer lookup in one
// place.
Script::SlidePtr Script::createSlideUpTransition(double duration) {
  return createSlideTransition(duration, SlideTransition::SLIDE_UP);
}

Script::SlidePtr Script::createSlideDownTransition(double duration) {
  return createSlideTransition(duration, SlideTransition::SLIDE_DOWN);
}

Script::SlidePtr Script::createSlideLeftTransition(double duration) {
  return createSlideTransition(duration, SlideTransition::SLIDE_LEFT);
}

Script::SlidePtr Script::createSlideRightTransition(double duration) {
  return createSlideTransition(duration, SlideTransition::SLIDE_RIGHT);
}

}  // namespace kettrin::behavior
