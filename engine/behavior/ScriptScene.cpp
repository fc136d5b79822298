// The static scripting interface over the scene, its layers, the camera and the input.
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/motion/TweenFloat.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using models::scene::Layer;
using models::scene::layers::RegularLayer;

// ---- scenes ----

models::Scene* Script::getScene() { return engine != nullptr ? engine->scene.get() : nullptr; }

// -1 stands for no scene, since 0 is a valid scene ID.
int32_t Script::getCurrentScene() { return getScene() != nullptr ? getScene()->ID : -1; }

std::string Script::getCurrentSceneName() { return getScene() != nullptr ? getScene()->name : std::string(); }

// Compares names exactly and returns the ID of the first match in the map's order, so with two
// scenes of one name the later one is not reached. Null entries are skipped.
int32_t Script::getIDForScene(const std::string& sceneName) {
  models::GameModel* model = models::GameModel::get();
  if (model != nullptr && model->scenes) {
    for (const auto& [id, scene] : *model->scenes) {
      if (scene && scene->name == sceneName) return scene->ID;
    }
  }
  // Not 0, which is a scene of its own.
  KLOG("No scene named " + sceneName);
  return -1;
}

// The four size getters give 0 without a scene, so a script that divides by a tile size has to
// check for that first.
int32_t Script::getSceneWidth() { return getScene() != nullptr ? getScene()->sceneWidth : 0; }
int32_t Script::getSceneHeight() { return getScene() != nullptr ? getScene()->sceneHeight : 0; }
int32_t Script::getTileWidth() { return getScene() != nullptr ? getScene()->tileWidth : 0; }
int32_t Script::getTileHeight() { return getScene() != nullptr ? getScene()->tileHeight : 0; }

void Script::switchScene(int32_t sceneID, std::shared_ptr<graphics::transitions::Transition> leave,
                         std::shared_ptr<graphics::transitions::Transition> enter) {
  // The transitions are handed over by move, so the engine takes the caller's reference without
  // another count. Without an engine they are simply released.
  if (engine != nullptr) engine->switchScene(sceneID, std::move(leave), std::move(enter));
}

void Script::reloadCurrentScene(std::shared_ptr<graphics::transitions::Transition> leave,
                                std::shared_ptr<graphics::transitions::Transition> enter) {
  // A reload is a switch to the ID of the scene already running. It takes the same path as
  // switchScene and does nothing when no scene is loaded.
  if (getScene() != nullptr) switchScene(getScene()->ID, std::move(leave), std::move(enter));
}

// ---- layers ----

void Script::setBlendModeForLayer(RegularLayer* layer, std::optional<int32_t> blendMode) {
  if (layer == nullptr) return;
  // A missing blend mode means NORMAL, so passing no value resets the layer.
  const int mode = blendMode.value_or(platform::BlendMode::NORMAL);
  layer->setBlendMode(mode);
  // A Layer also holds a tile layer, which has a blend mode of its own. Setting just the outer
  // layer would leave the tiles drawn in the old mode. Other kinds of RegularLayer have no such
  // part and fail the cast.
  if (auto* actorLayer = dynamic_cast<Layer*>(layer); actorLayer != nullptr && actorLayer->tiles) {
    actorLayer->tiles->setBlendMode(mode);
  }
}

void Script::showTileLayer(RegularLayer* layer) {
  if (layer != nullptr) layer->setAlpha(1);
}

void Script::hideTileLayer(RegularLayer* layer) {
  if (layer != nullptr) layer->setAlpha(0);
}

// The value is an alpha from 0 to 1, whereas getTileLayerOpacity reports 0 to 100. The duration is
// in seconds.
void Script::fadeTileLayerTo(RegularLayer* layer, double value, double duration, const utils::motion::CurveRef& easing) {
  if (layer == nullptr) return;
  // The tween is made once per layer and used again by later fades, so the update callback is
  // installed a single time.
  if (!layer->alphaTween) {
    layer->alphaTween = std::make_shared<utils::motion::TweenFloat>();
    utils::motion::TweenFloat* tween = layer->alphaTween.get();
    // Raw pointers are captured on purpose: the layer owns the tween, and a shared pointer to the
    // tween inside its own callback would keep it alive forever. The clamp holds the alpha in
    // range when an easing curve overshoots, so 1.08 is set as 1.
    tween->doOnUpdate([layer, tween] { layer->setAlpha(std::clamp(tween->value, 0.0, 1.0)); });
  }
  // Starts from the layer's present alpha, so a fade that replaces another goes on without a jump.
  // A duration of 1.5 becomes 1500 milliseconds.
  layer->alphaTween->tween(layer->alpha(), value, easing, platform::toInt(duration * 1000));
}

double Script::getTileLayerOpacity(RegularLayer* layer) { return layer != nullptr ? layer->alpha() * 100 : 0; }

void Script::setDrawingLayer(RegularLayer* layer) {
  // The cast also turns a null layer into null, so the check below covers both that and layers of
  // another kind. In each of these cases the previous drawing target stays in place.
  auto* actorLayer = dynamic_cast<Layer*>(layer);
  if (actorLayer == nullptr || !actorLayer->overlay || engine == nullptr || !engine->g) return;
  // The target is a pair: the graphics to draw on and the object they belong to. Both are set
  // together, as setDrawingLayerToSceneLayer does with the transition layer and the engine.
  engine->g->graphics = {&actorLayer->overlay->graphics(), actorLayer};
}

void Script::setDrawingLayerToActorLayer(models::Actor* actor) {
  if (actor == nullptr) return;
  setDrawingLayer(actor->layer);
}

void Script::setDrawingLayerToSceneLayer() {
  if (engine == nullptr || !engine->g || !engine->transitionLayer) return;
  engine->g->graphics = {&engine->transitionLayer->graphics(), engine};
}

// ---- camera and screen ----

double Script::getScreenX() { return Engine::cameraX / Engine::SCALE; }
// The camera position is stored in scaled pixels and divided by SCALE for scripts. With cameraY
// 300 and SCALE 2 the result is 150.
double Script::getScreenY() { return Engine::cameraY / Engine::SCALE; }
// screenWidth is added without a division because it is already in the units of scripts:
// getScreenX 150 and a width of 640 give 470.
double Script::getScreenXCenter() { return getScreenX() + Engine::screenWidth * 0.5; }
double Script::getScreenYCenter() { return getScreenY() + Engine::screenHeight * 0.5; }
models::Actor* Script::getCamera() { return engine != nullptr ? engine->camera : nullptr; }

// ---- keyboard, mouse and cursor ----

bool Script::isKeyDown(const std::string& control) { return Input::check(control); }
bool Script::isKeyPressed(const std::string& control) { return Input::pressed(control); }
bool Script::isKeyReleased(const std::string& control) { return Input::released(control); }
bool Script::isCtrlDown() { return Input::check(Engine::INTERNAL_CTRL); }
bool Script::isShiftDown() { return Input::check(Engine::INTERNAL_SHIFT); }
void Script::simulateKeyPress(const std::string& control) { Input::simulateKeyPress(control); }
void Script::simulateKeyRelease(const std::string& control) { Input::simulateKeyRelease(control); }
bool Script::isMouseDown() { return Input::mouseDown; }
bool Script::isMousePressed() { return Input::mousePressed; }
bool Script::isMouseReleased() { return Input::mouseReleased; }
// Input holds scaled pixels, so the position is divided by SCALE as the camera's is. Both are then
// in one unit and getMouseWorldX can add them.
double Script::getMouseX() { return Input::mouseX / Engine::SCALE; }
double Script::getMouseY() { return Input::mouseY / Engine::SCALE; }
double Script::getMouseWorldX() { return getMouseX() + getScreenX(); }
double Script::getMouseWorldY() { return getMouseY() + getScreenY(); }
// Reads a stored position instead of asking Input, so it does not follow the mouse as getMouseX
// does.
double Script::getMousePressedX() { return mpx; }
double Script::getMousePressedY() { return mpy; }
double Script::getMouseReleasedX() { return mrx; }
double Script::getMouseReleasedY() { return mry; }

void Script::showCursor() {
  if (Engine::stage != nullptr) Engine::stage->setShowCursor(true);
}

void Script::hideCursor() {
  if (Engine::stage != nullptr) Engine::stage->setShowCursor(false);
}

// An empty text stands for a control code, which includes tab, newline and negative codes, while
// nullopt stands for a code above 255. Callers can tell the two apart.
std::optional<std::string> Script::charFromCharCode(int32_t code) {
  if (code < 32 || (code >= 127 && code <= 159)) return std::string();
  if (code >= 256) return std::nullopt;
  if (code < 127) return std::string(1, static_cast<char>(code));
  // 160 to 255 as the character's UTF-8 form, so that texts stay valid UTF-8.
  std::string out;
  // Two bytes are enough for codes up to 255. For 233 the first byte is 0xC0 | 3 = 0xC3 and the
  // second is 0x80 | 0x29 = 0xA9.
  out += static_cast<char>(0xC0 | (code >> 6));
  out += static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

}  // namespace kettrin::behavior
