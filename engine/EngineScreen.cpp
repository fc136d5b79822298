// Full screen, window events, the screen reload, post-processing shaders and the statistics
// overlay.
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineRoot.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/EngineScaleUpdateListener.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/BasicShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/StatsOverlay.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/gl/Gpu.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin {

// Keeps the full-screen flag, the window and the laid-out picture in step. Setter calls and window
// events lead into reloadScreen, which has the root host work out scale and size, copies the
// results into the static screen fields, and passes them on to actors, fonts, camera and shader
// passes before the listeners run. While a switch is under way ignoreResize is set, so a resize
// event arriving in the middle neither cancels the switch nor starts a second reload. Shader
// passes are children of shaderLayer, in the same order as in the shaders list.
void Engine::setFullScreen(bool value) {
  KLOG(std::string("Set fullScreen: ") + (value ? "true" : "false"));
  if (isFullScreen == value) return;
  ignoreResize = true;
  isFullScreen = value;
  reloadScreen();
  invokeListeners(fullscreenListeners);
  ignoreResize = false;
}

void Engine::toggleFullScreen() { setFullScreen(!isFullScreen); }

// Asks the stage, not the isFullScreen flag, so the two can differ during a switch. Without a
// stage the answer is false.
bool Engine::isInFullScreen() const {
  return stage != nullptr && stage->displayState() == platform::Stage::FULL_SCREEN_INTERACTIVE;
}

void Engine::onKeyDown(const platform::KeyboardEvent& event) {
  if (isFullScreen && event.keyCode == 27) setFullScreen(false);
}

void Engine::onWindowResize(platform::Event&) {
  platform::Window* window = rootHost->window();
  if (window == nullptr) return;
  // The engine still counts as full screen but the window has left it, so the engine follows. It
  // returns at once because setFullScreen has already reloaded the screen.
  if (isFullScreen && !window->fullscreen() && !window->minimized() && !ignoreResize) {
    setFullScreen(false);
    return;
  }
  // Whatever size the window manager gave the window, the picture is laid out for it.
  if (!window->minimized() && !ignoreResize && !rootHost->screenFitsWindow()) reloadScreen();
}

void Engine::onWindowRestore() {
  platform::Window* window = rootHost->window();
  if (window != nullptr && isFullScreen && !window->fullscreen()) window->setFullscreen(true);
}

void Engine::onWindowMaximize() { onWindowRestore(); }

// The flag is set before the screen is reloaded, so an event caused by the engine's own switch
// finds it true and does nothing.
void Engine::onWindowFullScreen() {
  if (!isFullScreen) setFullScreen(true);
}

// The old base, scale and size must be read first, because initScreen overwrites them or what they
// come from, and later steps run only on a difference.
void Engine::reloadScreen() {
  // 1.
  const std::string oldBase = IMG_BASE;
  const double oldScale = SCALE;
  const int32_t oldWidth = screenWidth, oldHeight = screenHeight;
  // 2, 3.
  rootHost->initScreen(isFullScreen);
  screenWidth = platform::toInt(rootHost->logicalWidth());
  screenWidthHalf = platform::toInt(screenWidth * 0.5);
  screenHeight = platform::toInt(rootHost->logicalHeight());
  screenHeightHalf = platform::toInt(screenHeight * 0.5);
  // 4, 5.
  if (scene) setColorBackground(scene->colorBackground.get());
  const bool sizeChanged = screenWidth != oldWidth || screenHeight != oldHeight;
  // 6.
  if (IMG_BASE != oldBase) Data::get()->reloadScaledResources();
  // 7.
  const bool scaleChanged = SCALE != oldScale;
  if (scaleChanged) {
    if (debugDrawer != nullptr) debugDrawer->setDrawScale(10 * SCALE);
    if (g) {
      g->scaleX = SCALE;
      g->scaleY = SCALE;
    }
    utils::Utils::applyToAllChildren(*root, [](platform::DisplayObject& child) {
      if (auto* l = dynamic_cast<graphics::EngineScaleUpdateListener*>(&child)) l->updateScale();
    });
    if (allActors) {
      for (auto& [id, a] : *allActors) {
        // Dead and recycled actors are passed over here; the loop below reaches those waiting in
        // the pools.
        if (a != nullptr && !a->dead && !a->recycled) a->updateMatrix = true;
      }
    }
    if (recycledActorsOfType) {
      for (auto& [id, list] : *recycledActorsOfType) {
        if (!list) continue;
        for (Actor* a : *list) {
          if (a == nullptr) continue;
          if (a->currAnimation != nullptr) a->currAnimation->framesUpdated();
          a->updateMatrix = true;
        }
      }
    }
    if (g) {
      if (g->defaultFont != nullptr && g->defaultFont->fontScale != SCALE) g->defaultFont->fontScale = SCALE;
      g->setFont(g->defaultFont);
    }
    if (camera) moveCamera(camera->realX, camera->realY);
  }
  // 8.
  unzoomedScaleX = screenScaleX = root->scaleX();
  unzoomedScaleY = screenScaleY = root->scaleY();
  screenOffsetX = platform::toInt(root->x());
  screenOffsetY = platform::toInt(root->y());
  // The zoom stays in effect across a screen reload.
  if (zoomMultiplier != 1.0) setZoom(zoomMultiplier);
  // 9, 10.
  if (stats && stage) {
    stats->setX(stage->stageWidth() - stats->width());
    stats->setY(0);
  }
  resetShaders();
  // 11, 12.
  if (scaleChanged) invokeListeners(gameScaleListeners);
  // Listeners run last and find every field above updated. Going from SCALE 1 to 2 at an unchanged
  // 640 by 480 calls the scale listeners but not these.
  if (sizeChanged) invokeListeners(screenSizeListeners);
}

void Engine::addShader(PostProcess* postProcess) {
  if (!PostProcess::isSupported) {
    KLOG("Shaders are not supported on this platform.");
    return;
  }
  if (postProcess == nullptr) return;
  graphics::shaders::BasicShader* shader = postProcess->basicShader;
  if (shaders && !shaders->empty()) {
    KLOG("Enabling a shader over an existing shader. Clearing existing shader first.");
    clearShaders();
  }
  shaders = std::make_shared<std::vector<PostProcess*>>();
  shaders->push_back(shader && shader->model ? shader->model : postProcess);
  // Walks from the last pass back to the first, inserting at the front. If C has parent B and B
  // has parent A, the list grows from C to B, C and then A, B, C.
  for (graphics::shaders::BasicShader* p = shader ? shader->multipassParent : nullptr; p != nullptr; p = p->multipassParent) {
    if (p->model) shaders->insert(shaders->begin(), p->model);
  }
  for (PostProcess* pass : *shaders) {
    if (shaderLayer) shaderLayer->addChild(pass);
  }
}

void Engine::clearShaders() {
  if (shaderLayer) utils::Utils::removeAllChildren(*shaderLayer);
  if (stage && stage->gpu()) stage->gpu()->setRenderToBackBuffer();
  // A new list, not an emptied one: whoever still shares the old list keeps its contents.
  shaders = std::make_shared<std::vector<PostProcess*>>();
}

void Engine::resetShaders() {
  if (!shaders) return;
  for (PostProcess* pass : *shaders) {
    if (pass) pass->rebuild();
  }
}

// begin adds shaderLayer above hudLayer, so the first call lifts the HUD over the shaders and the
// next one puts it back.
void Engine::toggleShadersForHUD() {
  if (shaderLayer && hudLayer && root && root->contains(shaderLayer.get()) && root->contains(hudLayer.get())) {
    root->swapChildren(shaderLayer.get(), hudLayer.get());
  }
}

void Engine::setStatsVisible(bool value) {
  if (value == static_cast<bool>(stats)) return;
  if (value) {
    stats = std::make_unique<platform::StatsOverlay>();
    if (stage) {
      stage->addChild(stats.get());
      stats->setX(stage->stageWidth() - stats->width());
      stats->setY(0);
    }
  } else {
    // The parent was given a plain pointer, so the overlay must leave it before it is destroyed.
    if (stats->parent()) stats->parent()->removeChild(stats.get());
    stats = nullptr;
  }
}

}  // namespace kettrin
