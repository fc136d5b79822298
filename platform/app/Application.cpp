#include "platform/app/Application.h"

#include <SDL.h>
#include <malloc.h>

#include <cassert>
#include <exception>
#include <thread>

#include "platform/store/LocalStore.h"
#include "platform/app/EventPump.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Gpu.h"
#include "platform/gl/Renderer.h"
#include "platform/media/Mixer.h"
#include "platform/runtime/Log.h"

namespace platform {
namespace {

Application* gCurrent = nullptr;

// The thread that made the first application: the loop and everything it calls run there.
[[maybe_unused]] bool onMainThread() {
  static const std::thread::id main = std::this_thread::get_id();
  return std::this_thread::get_id() == main;
}

}  // namespace

void Meta::set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  entries_.emplace_back(key, value);
}

std::optional<std::string> Meta::get(const std::string& key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return v;
  }
  return std::nullopt;
}

Sprite& currentRoot() {
  // Lives for the whole process; a stage that goes away only orphans it.
  static Sprite* root = new Sprite();
  return *root;
}

Application::Application() {
  assert(onMainThread());
  gCurrent = this;
  setUpAllocator();
}

void Application::setUpAllocator() {
  // Large blocks (pictures, decoded sounds, stream buffers) get mappings of their own, which go
  // back to the system when freed. The allocator's moving threshold would otherwise serve them
  // from the heap once one such block is freed, and a scene's freed pictures would stay resident
  // after it (about 9 MB after a long play).
  static const bool done = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
  (void)done;
}

Application::~Application() {
  // The stage goes before the window: it may hold pointers to it.
  stage_.reset();
  window_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::current() { return gCurrent; }

std::unique_ptr<Application> Application::headless(int width, int height) {
  auto app = std::make_unique<Application>();
  app->headless_ = true;
  app->stage_ = std::make_unique<Stage>(width, height, 0xFF000000u, 60);
  app->attachStage();
  return app;
}

void Application::attachStage() {
  Sprite& root = currentRoot();
  stage_->addChildAt(&root, 0);
}

Window* Application::createWindow(const WindowAttributes& attributes) {
  assert(onMainThread());
  if (window_) return window_.get();
  if (headless_) {
    // No window: the stage takes what the window would give it.
    if (stage_->stageWidth() != attributes.width || stage_->stageHeight() != attributes.height)
      stage_->handleResize(attributes.width, attributes.height);
    stage_->setColor(0xFF000000u | (attributes.context.background & 0xFFFFFFu));
    stage_->setFrameRate(attributes.frameRate);
    return nullptr;
  }
  window_ = std::make_unique<Window>(attributes);
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  stage_ = std::make_unique<Stage>(w, h, 0xFF000000u | (attributes.context.background & 0xFFFFFFu),
                                   attributes.frameRate);
  int dw = 0, dh = 0;
  window_->desktopSize(dw, dh);
  stage_->setFullScreenSize(dw, dh);
  stage_->setWindow(window_.get());
  stage_->setGpu(&window_->gpu());
  window_->setStage(stage_.get());
  Window* window = window_.get();
  stage_->onDisplayStateRequest = [window](int state) { window->setSystemFullscreen(state != Stage::NORMAL); };
  stage_->onShowCursorRequest = [](bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); };
  window_->renderer().setBackBufferSize(w, h);
  attachStage();
  return window;
}

void Application::exit(int code) {
  if (!exitCode_) exitCode_ = code;
}

void Application::addFrameService(std::function<void()> service) {
  if (service) services_.push_back(std::make_shared<const std::function<void()>>(std::move(service)));
}

bool Application::guard(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    if (stage_) {
      stage_->reportUncaughtError(std::current_exception());
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        KLOG_ERROR(std::string("Uncaught error: ") + e.what());
      } catch (...) {
        KLOG_ERROR("Uncaught error of unknown kind");
      }
    }
    return false;
  }
}

void Application::runFrameServices() {
  // Sound completions, network results, link openers and saves written first.
  guard(pumpMedia);
  guard(LocalStore::deliverWritten);
  for (size_t i = 0; i < services_.size() && !exiting(); ++i) {
    // Held while it runs: a service may add others (the list may move).
    std::shared_ptr<const std::function<void()>> service = services_[i];
    guard(*service);
  }
}

bool Application::stepFrame(bool draw) {
  assert(onMainThread());
  if (exiting() || !stage_) return false;
  if (window_) {
    EventPump pump(*this);
    pump.pump();
  }
  if (exiting()) return false;
  runFrameServices();
  if (exiting()) return false;

  gl::Renderer* renderer = nullptr;
  if (window_ && draw) {
    window_->makeCurrent();
    renderer = &window_->renderer();
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer->setBackBufferSize(w, h);
    window_->gpu().setRenderToBackBuffer();
    const uint32_t c = stage_->color();
    renderer->clearFrame(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1.0);
  }

  guard([this] { stage_->handleEnterFrame(); });
  if (exiting() || !renderer) return !exiting();

  renderer->bindTarget();
  guard([&] { renderer->render(*stage_); });
  window_->swap();
  return !exiting();
}

int Application::exec() {
  if (!stage_) {
    KLOG_ERROR("The application has no stage: createWindow was not called");
    return exitCode_.value_or(0);
  }
  while (!exiting()) {
    timer_.setFrameRate(stage_->frameRate());
    timer_.beginFrame();
    if (!stepFrame()) break;
    timer_.endFrame();
  }
  // Quitting (the window closed, SIGTERM or SIGINT, which SDL turns into a quit) waits for a
  // save under way.
  LocalStore::finishWrites();
  return exitCode_.value_or(0);
}

}  // namespace platform
