/*
 * Start-up runs from main() into create(): reactions are installed and the configuration loaded,
 * then the application, window, root and preloaders are built in that order before the event loop
 * takes over. Loading progress flows from the platform's preloader to the on-screen one, whose
 * completion reaches the root and so the engine. A reload keeps the application and window, runs
 * the listeners and static resets, and then swaps in a fresh root. Owners sit at file level while
 * callbacks hold raw pointers to what they own, so the order of creation and teardown matters.
 */
#include "app/ApplicationMain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/KettrinPreloader.h"
#include "app/ManifestResources.h"
#include "app/VelGestureAgent.h"
#include "app/Universal.h"
#include "app/UniversalEngineRoot.h"
#include "engine/Config.h"
#include "engine/Input.h"
#include "engine/models/Joystick.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Preloader.h"
#include "platform/display/Stage.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Log.h"

using kettrin::Config;
using platform::Value;

std::unique_ptr<platform::Application> ApplicationMain::app;
// Borrowed from gRoots, which owns the object; null until create() makes the first root and again
// after shutdown().
Universal* ApplicationMain::universal = nullptr;
std::vector<std::function<void()>> ApplicationMain::reloadListeners;
std::function<std::unique_ptr<platform::Application>()> ApplicationMain::makeApplication = [] {
  return std::make_unique<platform::Application>();
};

namespace {

// The frame service added in create() holds a raw pointer to this object, so it must outlive the
// last frame the application runs.
std::unique_ptr<platform::Preloader> gPlatformPreloader;
std::unique_ptr<KettrinPreloader> gPreloader;
// Every root made so far: a reload replaces the current one, but the previous run's engine may
// still point at its root, so roots live as long as the program.
std::vector<std::unique_ptr<Universal>> gRoots;

// Returns a reference, so a listener pushed through Universal::addReloadListener() lands in the
// very vector that reloadGame() walks.
std::vector<std::function<void()>>& listeners() { return ApplicationMain::reloadListeners; }
// Universal reaches this layer only through a pointer to this table, so the table needs static
// storage.
const Universal::ApplicationClass kApplicationClass{&ApplicationMain::reloadGame, &listeners};

void loadInputConfig() {
  if (Config::reactions.loadInputConfig) Config::reactions.loadInputConfig();
}

// The vector may move its unique_ptr elements as it grows, but the roots themselves stay put, so
// the returned pointer remains valid.
Universal* makeRoot() {
  gRoots.push_back(std::make_unique<Universal>());
  return gRoots.back().get();
}

// The configuration's reactions that this layer carries out.
void installReactions() {
  // The gesture recogniser of the app layer gives input its swipes.
  VelGestureAgent::installInputHooks();
  // The named controls from the configuration, unless the host installed its own loader.
  if (!Config::reactions.loadInputConfig) Config::reactions.loadInputConfig = &kettrin::Input::loadInputConfig;
  // The call goes through Universal::am and comes back to ApplicationMain::reloadGame(); while
  // `am` is null it does nothing.
  Config::reactions.reloadGame = [] { Universal::reloadGame(); };
  Config::reactions.setupTracing = [](bool force) { Universal::setupTracing(force); };
  // The screen computation again, in the window's current full-screen state. The engine,
  // once it exists, replaces this with its own screen reload.
  Config::reactions.reloadScreen = [] {
    // The reaction can be called before create() has made a root, when there is nothing to lay
    // out.
    if (!ApplicationMain::universal) return;
    bool full = Universal::window && Universal::window->fullscreen();
    ApplicationMain::universal->initScreen(full);
  };
  // The preloader's completion creates the one engine.
  UniversalEngineRoot::install();
}

// Truncated toward zero, as the runtime converts numbers to Int.
int toInt(const Value& v) { return v.isInt() ? v.intValue() : platform::toInt(v.floatValue()); }

// In this group of setters a value of the wrong type leaves the field as it was, so a bad override
// falls back to the starting attribute.
void setBool(bool& field, const Value& v) {
  if (v.isBool()) field = v.boolValue();
}
void setInt(int& field, const Value& v) {
  if (v.isNumber()) field = toInt(v);
}
void setDouble(double& field, const Value& v) {
  if (v.isNumber()) field = v.number();
}
// Null is a real setting here and empties the field, whereas a value of another wrong type leaves
// it alone.
void setOptionalInt(std::optional<int>& field, const Value& v) {
  if (v.isNull()) field.reset();
  else if (v.isNumber()) field = toInt(v);
}
void setOptionalText(std::optional<std::string>& field, const Value& v) {
  if (v.isNull()) field.reset();
  else if (v.isText()) field = v.text();
}

// True when `name` is a context attribute (whether or not the value fitted).
bool setContext(platform::ContextAttributes& c, const std::string& name, const Value& v) {
  if (name == "antialiasing") { setInt(c.antialiasing, v); return true; }
  if (name == "background") {
    // The conversion keeps the bits of a negative Int: -1 becomes 0xFFFFFFFF.
    if (v.isNumber()) c.background = static_cast<uint32_t>(toInt(v));
    return true;
  }
  if (name == "colorDepth") { setInt(c.colorDepth, v); return true; }
  if (name == "depth") { setBool(c.depth, v); return true; }
  if (name == "hardware") { setBool(c.hardware, v); return true; }
  if (name == "stencil") { setBool(c.stencil, v); return true; }
  if (name == "type") { setOptionalText(c.type, v); return true; }
  if (name == "vsync") { setBool(c.vsync, v); return true; }
  return false;
}

// True means the name was recognised, even if its value did not fit, which stops applyOverrides()
// from trying the same name on the context.
bool setWindow(platform::WindowAttributes& a, const std::string& name, const Value& v) {
  if (name == "allowHighDPI") { setBool(a.allowHighDPI, v); return true; }
  if (name == "alwaysOnTop") { setBool(a.alwaysOnTop, v); return true; }
  if (name == "borderless") { setBool(a.borderless, v); return true; }
  if (name == "element") { setOptionalText(a.element, v); return true; }
  if (name == "frameRate") { setDouble(a.frameRate, v); return true; }
  if (name == "fullscreen") { setBool(a.fullscreen, v); return true; }
  if (name == "height") { setInt(a.height, v); return true; }
  if (name == "hidden") { setBool(a.hidden, v); return true; }
  if (name == "maximized") { setBool(a.maximized, v); return true; }
  if (name == "minimized") { setBool(a.minimized, v); return true; }
  if (name == "parameters") {
    if (v.isMap()) {
      // The given map replaces the earlier parameters instead of merging with them, and each value
      // is stored as text.
      a.parameters.clear();
      for (const auto& [key, value] : *v.map()) a.parameters[key] = value.toString();
    }
    return true;
  }
  if (name == "resizable") { setBool(a.resizable, v); return true; }
  if (name == "title") {
    if (v.isText()) a.title = v.text();
    return true;
  }
  if (name == "width") { setInt(a.width, v); return true; }
  if (name == "x") { setOptionalInt(a.x, v); return true; }
  if (name == "y") { setOptionalInt(a.y, v); return true; }
  if (name == "context") {
    // The whole context is replaced by the given object.
    if (v.isMap()) {
      // This starts from the struct's own defaults, not from windowAttributes(): a map holding
      // only "vsync" also gives up the antialiasing and stencil values chosen there.
      platform::ContextAttributes c;
      for (const auto& [key, value] : *v.map()) setContext(c, key, value);
      a.context = c;
    }
    return true;
  }
  return false;
}

}  // namespace

// The table is built on the first call and handed out by reference, so what setReset() stores
// lasts for later reloads. An empty entry is skipped by reloadGame() but keeps its class's place
// in the order.
std::vector<ApplicationMain::ResetStep>& ApplicationMain::resetWalk() {
  // A class joins the walk by giving its reset operation in this table.
  static std::vector<ResetStep> walk = {
      {"Script", {}},      {"G", {}},         {"Actor", {}},        {"Font", {}},          {"GameModel", {}},
      {"Joystick", &kettrin::models::Joystick::resetStatics}, {"SoundChannel", {}}, {"Animation", {}}, {"Collision", {}},     {"CollisionPoint", {}},
      {"CollisionInfo", {}}, {"TileLayer", {}},
      {"TweenManager", &kettrin::utils::motion::TweenManager::resetStatics},
      {"Utils", &kettrin::utils::Utils::resetStatics},
      {"Data", {}},
      {"Input", &kettrin::Input::resetStatics}, {"Engine", {}},
  };
  return walk;
}

// A second call for the same name replaces the first operation, and an empty function switches the
// step off.
bool ApplicationMain::setReset(const std::string& className, std::function<void()> reset) {
  for (ResetStep& step : resetWalk()) {
    if (step.className == className) {
      step.reset = std::move(reset);
      return true;
    }
  }
  return false;
}

int ApplicationMain::processEntry(const std::function<int()>& program) {
  try {
    // Only the low eight bits are kept as the exit status: -1 gives 255, and 256 gives 0.
    return program() & 0xFF;
  } catch (const std::exception& e) {
    std::printf("Error : %s\n", e.what());
  } catch (...) {
    std::printf("Error : unknown error\n");
  }
  // Both handlers fall through to here; flushing gets the message out of the buffer before the
  // process ends.
  std::fflush(stdout);
  return -1 & 0xFF;
}

int ApplicationMain::main() {
  Universal::am = &kApplicationClass;
  // This has to precede loadInputConfig(), which calls whatever loader the reactions hold at that
  // moment.
  installReactions();
  // Logging is forced on while the configuration is still unread; the second call below settles it
  // by the loaded release mode.
  Universal::setupTracing(true);
  Config::load();
  loadInputConfig();
  Universal::setupTracing();
  platform::currentRoot();
  return create(std::nullopt);
}

platform::WindowAttributes ApplicationMain::windowAttributes() {
  platform::WindowAttributes a;
  a.allowHighDPI = false;
  a.alwaysOnTop = false;
  a.borderless = false;
  a.element.reset();
  a.frameRate = 65;
  a.fullscreen = false;
  a.height = 640;
  a.hidden = false;
  a.maximized = false;
  a.minimized = false;
  a.parameters.clear();
  a.resizable = false;
  a.title = "Brellow";
  a.width = 1136;
  a.x.reset();
  a.y.reset();
  // Reads the loaded configuration, so Config::load() must have run for the setting to count.
  a.context.antialiasing = Config::antialias ? 2 : 0;
  a.context.background = 0;
  a.context.colorDepth = 32;
  a.context.depth = true;
  a.context.hardware = true;
  a.context.stencil = true;
  a.context.type.reset();
  a.context.vsync = true;
  return a;
}

void ApplicationMain::applyOverrides(platform::WindowAttributes& attributes, const Value& config) {
  if (!config.isMap()) return;
  // Entries apply in the map's iteration order, so a "context" object reached after a flat name
  // such as "vsync" overwrites what that name set.
  for (const auto& [key, value] : *config.map()) {
    if (!setWindow(attributes, key, value)) setContext(attributes.context, key, value);
  }
}

void ApplicationMain::applyPreloadList(const std::string& folder) {
  std::optional<std::string> text = kettrin::utils::Utils::getConfigText("config/preloadPaths.txt");
  if (text) applyPreloadText(*text, folder);
}

void ApplicationMain::applyPreloadText(const std::string& text, const std::string& folder) {
  for (const std::shared_ptr<platform::AssetLibrary>& library : ManifestResources::preloadLibraries) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A last line without a newline still counts: in "a\nb" the second search finds nothing, so
      // the line runs to the end of the text.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      static const std::string kWord = "IMG_BASE";
      // The search resumes after the inserted folder, so a folder name containing the word cannot
      // loop forever. With "2x", "assets/IMG_BASE/a.png" matches at 7, becomes "assets/2x/a.png",
      // and the search goes on from 9.
      for (size_t at = line.find(kWord); at != std::string::npos; at = line.find(kWord, at + folder.size())) {
        line.replace(at, kWord.size(), folder);
      }
      library->setPreload(line, true);
    }
  }
}

int ApplicationMain::create(const std::optional<Value>& config) {
  app = makeApplication();
  // Fills the library lists that the preload list and the platform's preloader read further down.
  ManifestResources::init(config);

  app->meta.set("build", "2");
  app->meta.set("company", "Kettrin");
  app->meta.set("file", "Brellow");
  app->meta.set("name", "Brellow");
  app->meta.set("packageName", "com.kettrin.brellow");
  app->meta.set("version", "1.3.0");

  platform::WindowAttributes attributes = windowAttributes();
  // Overrides count only while the application has no window yet; createWindow() runs either way.
  if (!app->window() && config) applyOverrides(attributes, *config);
  app->createWindow(attributes);
  // Must come before the root is added below, because the layout done at that point sizes itself
  // from this window.
  Universal::initWindow(app->window());

  universal = makeRoot();
  // Reaching the stage makes the root run its screen computation, which sets IMG_BASE. The preload
  // list needs that folder, so it is applied afterwards.
  platform::currentRoot().addChild(universal);

  applyPreloadList(Universal::engineStatics.IMG_BASE);

  gPreloader = std::make_unique<KettrinPreloader>();
  // The callback captures this root and not the static, so it keeps addressing the same object if
  // a reload changes `universal`; gRoots keeps that object alive.
  Universal* root = universal;
  gPreloader->onComplete.add([root] { root->preloaderComplete(); });

  gPlatformPreloader = std::make_unique<platform::Preloader>();
  KettrinPreloader* shown = gPreloader.get();
  gPlatformPreloader->onProgress.add([shown](int loaded, int total) { shown->onUpdate(loaded, total); });
  gPlatformPreloader->onComplete.add([shown] { shown->onLoaded(); });
  for (const auto& library : ManifestResources::preloadLibraries) gPlatformPreloader->addLibrary(library);
  for (const std::string& name : ManifestResources::preloadLibraryNames) gPlatformPreloader->addLibraryName(name);
  platform::Preloader* loader = gPlatformPreloader.get();
  app->addFrameService([loader] { loader->step(); });
  // Called last, once the listeners, libraries and frame service are in place, so no progress or
  // completion is missed.
  gPlatformPreloader->load();

  return app->exec();
}

void ApplicationMain::reloadGame() {
  // A listener added during the walk is called in it.
  for (size_t i = 0; i < reloadListeners.size(); ++i) {
    // Called through a copy, because a listener that adds another may reallocate the vector and
    // destroy the stored function while it runs.
    std::function<void()> fn = reloadListeners[i];
    fn();
  }
  for (size_t i = 0; i < resetWalk().size(); ++i) {
    std::function<void()> reset = resetWalk()[i].reset;
    if (reset) reset();
  }
  platform::Sprite& container = platform::currentRoot();
  // The old root is only detached here, not destroyed; the parent check leaves alone a root that
  // no longer sits in this container.
  if (universal && universal->parent() == &container) container.removeChild(universal);
  // The walk has just reset Input's statics, so the controls are loaded again before the new
  // engine is created.
  loadInputConfig();
  universal = makeRoot();
  container.addChild(universal);
  // A reload starts no preloader, so the completion step that creates the engine is called
  // directly.
  universal->preloaderComplete();
}

platform::Preloader* ApplicationMain::platformPreloader() { return gPlatformPreloader.get(); }
KettrinPreloader* ApplicationMain::preloader() { return gPreloader.get(); }

// Call this only after the event loop has ended: the application's frame service still points at
// the platform preloader destroyed here.
void ApplicationMain::shutdown() {
  platform::Sprite& container = platform::currentRoot();
  // Detached before it is destroyed, so the container is not left with a child that no longer
  // exists.
  if (gPreloader && gPreloader->parent() == &container) container.removeChild(gPreloader.get());
  gPreloader.reset();
  gPlatformPreloader.reset();
  for (auto& root : gRoots) {
    if (root->parent()) root->parent()->removeChild(root.get());
  }
  gRoots.clear();
  universal = nullptr;
  app.reset();
  // This pointer was borrowed from the application destroyed just above.
  Universal::window = nullptr;
  Universal::am = nullptr;
  Universal::engineStatics = {};
  Config::reactions = {};
}
