// The camera, screen shake, zoom, pause and the off-screen tolerance.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/EngineRoot.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
#include "platform/system/Random.h"

namespace kettrin {

// Places the camera actor, then reads its realX and realY back to find the view's top-left corner.
// The limit clamps only the view, not the actor: with a 640 wide view in a 1000 wide scene, a
// camera at 900 gives 900 - 320 = 580, cut to 360, while the actor stays at 900.
void Engine::moveCamera(double x, double y) {
  Actor* const cam = camera;
  if (cam == nullptr) return;
  cam->setLocation(x, y);
  cameraX = cam->realX - screenWidthHalf;
  cameraY = cam->realY - screenHeightHalf;
  if (limitCameraToScene) {
    // The lower bound wins: a scene smaller than the view keeps the view at 0.
    cameraX = std::max(0.0, std::min(static_cast<double>(sceneWidth - screenWidth), cameraX));
    cameraY = std::max(0.0, std::min(static_cast<double>(sceneHeight - screenHeight), cameraY));
  }
  // Until here the corner is in scene units; the stored value is multiplied by SCALE, so a reader
  // that wants scene units has to divide again, as the HUD lines below do.
  cameraX *= SCALE;
  cameraY *= SCALE;
  if (zoomMultiplier != 1.0 && isHUDZoomable && hudLayer) {
    hudLayer->setX(-cameraX / SCALE);
    hudLayer->setY(-cameraY / SCALE);
  }
}

// Centres on the middle of the actor's cached box rather than its origin. The two flags are
// ignored.
void Engine::cameraFollow(Actor* actor, bool, bool) {
  if (actor == nullptr) return;
  moveCamera(actor->colX + actor->cacheWidth * 0.5, actor->colY + actor->cacheHeight * 0.5);
}

// A second call replaces the running shake's time and strength; nothing is added up.
void Engine::shakeScreen(double intensity, double seconds) {
  shakeTimer = platform::toInt(MS_PER_SEC * seconds);
  isShaking = true;
  shakeIntensity = intensity;
}

// Putting master back at 0, 0 matters because stepShake leaves it at its last random offset.
void Engine::stopShakingScreen() {
  shakeTimer = 0;
  isShaking = false;
  if (master) {
    master->setX(0);
    master->setY(0);
  }
}

// The time is taken off before the test, so the step that uses up the timer ends the shake without
// another offset.
void Engine::stepShake() {
  shakeTimer -= STEP_SIZE;
  if (shakeTimer <= 0) {
    stopShakingScreen();
    return;
  }
  const double r1 = platform::Random::next();
  const double r2 = platform::Random::next();
  const double w = screenWidth, h = screenHeight, i = shakeIntensity;
  // Maps a draw from 0 to 1 onto the range -w * i to w * i: with w = 640 and i = 0.05, a draw of 0
  // gives -32, 0.5 gives 0 and 0.75 gives 16.
  const double dx = r1 * w * 2 * i - w * i;
  const double dy = r2 * h * 2 * i - h * i;
  if (master) {
    master->setX(dx * SCALE);
    master->setY(dy * SCALE);
  }
}

void Engine::setZoom(double zoom) {
  if (zoom <= 0) {
    KLOG("You cannot set Zoom less than or equal to 0");
    return;
  }
  // The scales are taken from the unzoomed ones, so repeated calls replace the zoom instead of
  // compounding it.
  zoomMultiplier = zoom;
  screenScaleX = unzoomedScaleX * zoom;
  screenScaleY = unzoomedScaleY * zoom;
  root->setScaleX(screenScaleX);
  root->setScaleY(screenScaleY);
  const double inverse = 1 / zoom;
  // A larger zoom shows less of the scene: a logical width of 640 at zoom 2 gives a view 320 wide
  // with a half of 160.
  screenWidth = platform::toInt(rootHost->logicalWidth() * inverse);
  screenWidthHalf = platform::toInt(screenWidth * 0.5);
  screenHeight = platform::toInt(rootHost->logicalHeight() * inverse);
  screenHeightHalf = platform::toInt(screenHeight * 0.5);
  if (scene) setColorBackground(scene->colorBackground.get());
  root->setScrollRect(platform::Rectangle(0, 0, screenWidth * SCALE, screenHeight * SCALE));
  // Has to come after the new sizes and halves, which moveCamera uses to centre and clamp the
  // view.
  if (Actor* const cam = camera) moveCamera(cam->realX, cam->realY);
  // The inverse scale cancels the root's zoom, so a HUD that does not zoom keeps its size on
  // screen.
  if (!isHUDZoomable && hudLayer) {
    hudLayer->setScaleX(inverse);
    hudLayer->setScaleY(inverse);
  }
}

// Does nothing, and tells no listener, while a transition is entering or leaving. Otherwise the
// actors are paused before the listeners hear of it.
void Engine::pause() {
  if ((enter && enter->isActive()) || (leave && leave->isActive())) return;
  paused = true;
  if (allActors) {
    std::vector<Actor*> live;
    // The pointers are copied first so that the walk does not iterate the map while the actors'
    // own pause code runs.
    for (auto& [id, a] : *allActors) live.push_back(a);
    for (Actor* a : live) {
      if (a != nullptr) a->pause();
    }
  }
  invokeListeners2(whenPausedListeners, true);
}

// Unlike pause, this has no transition check, and it notifies the listeners with false even if the
// engine was not paused.
void Engine::unpause() {
  paused = false;
  if (allActors) {
    std::vector<Actor*> live;
    for (auto& [id, a] : *allActors) live.push_back(a);
    for (Actor* a : live) {
      if (a != nullptr) a->unpause();
    }
  }
  invokeListeners2(whenPausedListeners, false);
}

bool Engine::isPaused() const { return paused; }

void Engine::setOffscreenTolerance(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  paddingTop = top;
  paddingLeft = left;
  paddingBottom = bottom;
  paddingRight = right;
}

}  // namespace kettrin
